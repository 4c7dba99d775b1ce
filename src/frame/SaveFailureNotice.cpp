/*
 * Shows a timed notice whenever the save layer reports a failure, subscribed from waking to
 * destruction because the callback captures this object.
 */
#include "frame/SaveFailureNotice.h"

#include "data/BinaryStream.h"
#include "frame/CustomText.h"
#include "platform/core/GameObject.h"

namespace ob {

void SaveFailureNotice::Awake() {
    GameObject::DontDestroyOnLoad(gameObject());
    _listener = BinaryStream::SaveFailed().Add([this] { Show(); });
}

void SaveFailureNotice::OnDestroy() { BinaryStream::SaveFailed().Remove(_listener); }

void SaveFailureNotice::Show() {
    ++_shown;
    if (!panel) return;
    if (messageText) messageText->Translate();  // in the language chosen by now
    panel->SetActive(true);
    // Ends an earlier countdown, which would hide the new notice too soon: with 4 seconds, a
    // second failure at second 3 keeps it up until second 7.
    StopAllRoutines();
    StartRoutine(HideLater());
}

Routine SaveFailureNotice::HideLater() {
    co_await Wait::Seconds(TimeLine::Real, showSeconds);
    if (panel) panel->SetActive(false);
}

}  // namespace ob
