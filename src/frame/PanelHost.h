// The screen the home panels open over (the game scene). It moves its own controls aside while a
// panel is open, plays the interface click, and brings its controls back once the last open
// panel has closed. Panels hold it as wired by the scene builder, or find the current one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ob {

class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual void PlayOnOffPanelAnimation(bool isOn) = 0;
    virtual void TraceStackForPanelClose() = 0;
    virtual void PlayUIButtonSound() = 0;
    // The start button, or in its place the bar that skips the home animation.
    virtual void OnOffSkipButton(bool isOn) = 0;

    // The host on screen (null when none); a host sets itself on waking and clears on leaving.
    static PanelHost* Current() { return dynamic_cast<PanelHost*>(_current.get()); }
    static void SetCurrent(Component* host) { _current = host; }

private:
    static inline WeakRef<Component> _current;
};

}  // namespace ob
