/*
 * Works out every delta on demand from the engine clock and the stored pauses and speeds, so a
 * change takes effect at the next read. While awake it also serves as the engine's time line
 * source.
 */
#include "frame/TimeController.h"

namespace ob {
namespace {
const Clock& EngineClock() { return Engine::Get().clock(); }
}  // namespace

void TimeController::Awake() { Engine::Get().SetTimeLineSource(this); }

// Unregisters only itself: if another controller has registered since, its registration must
// survive this one's destruction.
void TimeController::OnDestroy() {
    Engine& e = Engine::Get();
    if (e.timeLineSource() == this) e.SetTimeLineSource(nullptr);
}

void TimeController::InitTimeController() {
    _globalPause = _objectPause = _uiPause = false;
    _objectSpeed = _uiSpeed = 1;
}

float TimeController::GlobalDeltaTime() const { return _globalPause ? 0 : EngineClock().deltaTime(); }
// With an engine delta of 0.02 and speed 2 this gives 0.04; the unscaled variant stays at 0.02,
// and both give 0 when stopped.
float TimeController::ObjectDeltaTime() const { return ObjectStopped() ? 0 : EngineClock().deltaTime() * _objectSpeed; }
float TimeController::ObjectFixedTime() const {
    return ObjectStopped() ? 0 : EngineClock().fixedDeltaTime() * _objectSpeed;
}
float TimeController::UnscaledObjectDeltaTime() const { return ObjectStopped() ? 0 : EngineClock().deltaTime(); }
float TimeController::UnscaledObjectFixedTime() const { return ObjectStopped() ? 0 : EngineClock().fixedDeltaTime(); }
float TimeController::UIDeltaTime() const { return UIStopped() ? 0 : EngineClock().deltaTime() * _uiSpeed; }
float TimeController::UIFixedTime() const { return UIStopped() ? 0 : EngineClock().fixedDeltaTime() * _uiSpeed; }
float TimeController::UnscaledUIDeltaTime() const { return UIStopped() ? 0 : EngineClock().deltaTime(); }
float TimeController::UnscaledUIFixedTime() const { return UIStopped() ? 0 : EngineClock().fixedDeltaTime(); }
float TimeController::FrameTime() const { return static_cast<float>(EngineClock().time()); }

}  // namespace ob
