/*
 * Fans each pause or speed change out to the time controller, which stores it, and to the
 * animators, object sounds and camera tweens, which are told directly. The animator, sound and
 * camera references may be unset and are then skipped, but a TimeController must exist before any
 * setter runs.
 */
#include "frame/SpeedController.h"

#include "frame/TimeController.h"
#include "platform/anim/Tweens.h"

namespace ob {

void SpeedController::SetObjectPause(bool isPause) {
    TimeController* time = TimeController::Instance();
    time->SetObjectPause(isPause);
    // Resuming hands back the stored speed: at speed 2, a pause sends 0 and the resume sends 2.
    if (auto* a = _animatorController.get()) a->SetObjectAnimatorSpeed(isPause ? 0 : time->ObjectSpeed());
    SetTweenPause(isPause);
    SetSoundPause(isPause);
}

void SpeedController::SetTweenPause(bool isPause) {
    if (!cameraObject) return;
    if (isPause) Tweens::Pause(*cameraObject);
    else Tweens::Play(*cameraObject);
}

void SpeedController::SetSoundPause(bool isPause) {
    SoundController* s = _soundController.get();
    if (!s) return;
    if (isPause) s->PauseObjectSFXSound();
    else s->UnPauseObjectSFXSound();
}

// Reaches only the interface clock and animators; sounds and camera tweens are left alone.
void SpeedController::SetUIPause(bool isPause) {
    TimeController* time = TimeController::Instance();
    time->SetUIPause(isPause);
    if (auto* a = _animatorController.get()) a->SetUIAnimatorSpeed(isPause ? 0 : time->UISpeed());
}

void SpeedController::SetObjectSpeed(float speed) {
    if (auto* a = _animatorController.get()) a->SetObjectAnimatorSpeed(speed);
    TimeController::Instance()->SetObjectSpeed(speed);
}

void SpeedController::SetUISpeed(float speed) {
    if (auto* a = _animatorController.get()) a->SetUIAnimatorSpeed(speed);
    TimeController::Instance()->SetUISpeed(speed);
}

}  // namespace ob
