/*
 * Fits a requested pixel width to the aspect of the drawable, whose size is read again on each
 * call.
 */
#include "solo/CameraScaler.h"

#include "platform/core/Engine.h"

namespace ob {

namespace {

Vec2 Screen() {
    const ApplicationInfo& app = Engine::Get().app();
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}

}  // namespace

float CameraScaler::GetCalculatedCameraSize(Vec2 resolution) {
    const Vec2 screen = Screen();
    const float a = screen.x / screen.y;
    const float ratio = resolution.x / resolution.y;
    if (ratio == a) return resolution.y * 0.005f;
    // A 1000x1000 request on a 1000x2000 screen has ratio 1 against 0.5, so 5 becomes 10: 20 units
    // high, 10 wide.
    return resolution.y * 0.005f * (ratio / a);
}

float CameraScaler::GetCameraSizeForHeight(float) {
    const Vec2 screen = Screen();
    return screen.y * 2.7f / screen.x;
}

Vec2 CameraScaler::WidthToResolution(float width) {
    const Vec2 screen = Screen();
    return {width, width / screen.x * screen.y};
}

}  // namespace ob
