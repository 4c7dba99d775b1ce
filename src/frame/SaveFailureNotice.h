// SaveFailureNotice: tells the player once that progress could not be saved (a full disk), on a
// notice of its own that stays across scenes, over every panel, for a few seconds. Listens to
// BinaryStream::SaveFailed, which the save layer raises once per run of failed saves (the saves
// themselves are tried again at the next save). Built by the loading scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ob {

class CustomText;
class GameObject;

class SaveFailureNotice : public Copyable<SaveFailureNotice> {
public:
    Ref<GameObject> panel;        // shown while the notice is up
    Ref<CustomText> messageText;  // the localized notice
    float showSeconds = 4;        // real time

    // Shows the notice now (what a failed save triggers).
    void Show();
    int timesShown() const { return _shown; }

    std::string TypeName() const override { return "SaveFailureNotice"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine HideLater();

    ListenerId _listener = 0;
    int _shown = 0;
};

}  // namespace ob
