/*
 * Each move reads its starting value once, then on every frame adds object time, clamps the
 * progress to 1 and writes the interpolated value straight to the camera, so the last step lands
 * exactly on the target. The background is looked up again on each frame and follows if there is
 * one. Two moves that write the same property at once would overwrite each other, while a zoom and
 * a slide touch different ones and can overlap.
 */
#include "solo/CameraController.h"

#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "solo/CameraScaler.h"

namespace ob {

namespace {

float ObjectDelta() { return TimeController::Instance()->ObjectDeltaTime(); }

}  // namespace

SpriteRenderer* CameraController::Background() const {
    BackgroundController* bc = _backgroundController.get();
    return bc ? bc->backgroundRenderer : nullptr;
}

// Gives 1 when there is no background or the origin's y scale is 0, which would otherwise be
// divided by. With an origin of 1.05, a current y scale of 2.1 gives 2.
float CameraController::BackgroundFactor(const SpriteRenderer* bg) const {
    if (!bg || _backgroundOriginScale.y == 0) return 1;
    return bg->transform().localScale.y / _backgroundOriginScale.y;
}

void CameraController::ScaleBackground(SpriteRenderer* bg, float factor) const {
    if (bg) bg->transform().localScale = Vec3(_backgroundOriginScale.x * factor, _backgroundOriginScale.y * factor, 0);
}

RoutineId CameraController::StartCameraSizeAnimation(float width, float time, bool isBgSync) {
    return StartRoutine(SizeAnimation(width, time, isBgSync));
}

RoutineId CameraController::StartCameraSizeReturnAnimation(float width, float time) {
    return StartRoutine(SizeReturnAnimation(width, time));
}

RoutineId CameraController::StartCameraPositionAnimation(float width, float time) {
    return StartRoutine(PositionAnimation(width, time));
}

RoutineId CameraController::StartCameraPositionReturnAnimation(float time) {
    return StartRoutine(PositionReturnAnimation(time));
}

Routine CameraController::SizeAnimation(float width, float time, bool isBgSync) {
    // The camera can be destroyed while the routine is suspended, so it is held weakly and tested
    // again after each wait.
    WeakRef<Camera> cam = targetCamera;
    if (!cam || time <= 0) co_return;
    const float start = cam->orthographicSize;
    const float target = CameraScaler::GetCalculatedCameraSize(CameraScaler::WidthToResolution(width));
    const float ss = BackgroundFactor(Background());
    // The background scales by the same ratio as the view, so it keeps covering the same share of
    // it: from size 10 to 5 with a factor of 1, it ends at 0.5. A start of 0 keeps the factor.
    const float ts = start != 0 ? target / start * ss : ss;
    float elapsed = 0;
    for (;;) {
        co_await Wait::NextFrame();
        if (!cam) co_return;
        elapsed += ObjectDelta();
        const float t = Clamp01(elapsed / time);
        cam->orthographicSize = Lerp(start, target, t);
        if (isBgSync) ScaleBackground(Background(), Lerp(ss, ts, t));
        if (elapsed >= time) co_return;
    }
}

// The zoom back to the character: the same move, with the background always following.
Routine CameraController::SizeReturnAnimation(float width, float time) { return SizeAnimation(width, time, true); }

Routine CameraController::PositionAnimation(float width, float time) {
    WeakRef<Camera> cam = targetCamera;
    if (!cam || time <= 0) co_return;
    const float startY = cam->transform().localPosition.y;
    // Slides down by 30% of the view height for this width, at 100 pixels per unit. On a 1080x1920
    // screen a width of 1080 gives 1920 * 0.01 * 0.3 = 5.76 units.
    const float endY = startY - CameraScaler::WidthToResolution(width).y * 0.01f * 0.3f;
    float elapsed = 0;
    for (;;) {
        co_await Wait::NextFrame();
        if (!cam) co_return;
        elapsed += ObjectDelta();
        const float t = Clamp01(elapsed / time);
        Vec3& p = cam->transform().localPosition;
        p.y = Lerp(startY, endY, t);
        if (SpriteRenderer* bg = Background()) {
            Vec3& b = bg->transform().localPosition;
            b = Vec3(0, p.y, b.z);
        }
        if (elapsed >= time) co_return;
    }
}

Routine CameraController::PositionReturnAnimation(float time) {
    WeakRef<Camera> cam = targetCamera;
    if (!cam || time <= 0) co_return;
    // Takes x as well as y, since the way back ends at (0, 0) wherever the camera was; z is kept
    // as the depth.
    const Vec2 start = cam->transform().localPosition.xy();
    float elapsed = 0;
    for (;;) {
        co_await Wait::NextFrame();
        if (!cam) co_return;
        elapsed += ObjectDelta();
        const float t = Clamp01(elapsed / time);
        Vec3& p = cam->transform().localPosition;
        const Vec2 xy = Lerp(start, Vec2(0, 0), t);
        p = Vec3(xy.x, xy.y, p.z);
        if (SpriteRenderer* bg = Background()) {
            Vec3& b = bg->transform().localPosition;
            b = Vec3(p.x, p.y, b.z);
        }
        if (elapsed >= time) co_return;
    }
}

void CameraController::ShakeCameraForFail(float shakeTime, float shakeAmount) {
    if (CameraShaker* s = _cameraShaker.get()) s->Shaking(shakeTime, shakeAmount);
}

void CameraController::ShakeCameraForSuccess(Vec3 shakeAmountVector3, float shakeAmountFloat, float shakeTime) {
    CameraShaker* s = _cameraShaker.get();
    if (!s) return;
    s->Shaking(shakeTime, shakeAmountFloat);
    s->ShakeRotation(shakeAmountVector3, shakeTime);
}

}  // namespace ob
