// Turns sizes in screen pixels into orthographic camera sizes (half the view height in world
// units, 100 pixels per unit) for the screen's aspect. Stateless; the loading scene, the game
// scene and the camera controller use it. Reads the drawable size from the engine.
#pragma once

#include "platform/core/Math.h"

namespace ob {

class CameraScaler {
public:
    static float GetCalculatedCameraSize(Vec2 resolution);
    static float GetCameraSize(Vec2 resolution) { return GetCalculatedCameraSize(resolution); }
    // Screen height × 2.7 / screen width; the argument is not used.
    static float GetCameraSizeForHeight(float height);
    // `width` pixels across at the screen's aspect.
    static Vec2 WidthToResolution(float width);
};

}  // namespace ob
