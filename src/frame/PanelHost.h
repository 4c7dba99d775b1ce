// The screen the home panels open over (the game scene). A panel holds it as a weak reference of
// dynamic type PanelHost: the host moves its own controls aside while a panel is open, plays the
// interface click, and brings its controls back once the last open panel has closed.
#pragma once

namespace ob {

class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual void PlayOnOffPanelAnimation(bool isOn) = 0;
    virtual void TraceStackForPanelClose() = 0;
    virtual void PlayUIButtonSound() = 0;
};

}  // namespace ob
