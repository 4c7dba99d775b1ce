// A viewport rectangle in normalized screen units, as the interface camera's settings keep it.
#pragma once

namespace ob {

struct CameraRectSetting {
    float X = 0;
    float Y = 0;
    float Width = 1;
    float Height = 1;
};

}  // namespace ob
