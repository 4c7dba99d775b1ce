// Letterbox: where the game's fixed-aspect screen sits inside the window's drawable area, and how
// window points (SDL: top-left origin, window units) become engine screen pixels (bottom-left
// origin, y up, drawable pixels, relative to the letterboxed area). Pure arithmetic, so the
// backend's input mapping is testable without a display.
#pragma once

#include "platform/core/Math.h"

namespace ob {

class Letterbox {
public:
    // `aspect` is width / height of the design (9:16 portrait).
    void Update(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float aspect);

    // The game's area in drawable pixels, top-left origin (SDL viewport).
    int x() const { return _x; }
    int y() const { return _y; }
    int width() const { return _w; }
    int height() const { return _h; }
    float pixelScale() const { return _scaleX; }  // drawable pixels per window unit

    // A window point to engine screen pixels (may lie outside the area).
    Vec2 WindowToScreen(float windowX, float windowY) const;
    // A normalized touch point (0..1 of the window) to engine screen pixels.
    Vec2 NormalizedToScreen(float nx, float ny) const;
    bool Inside(Vec2 screen) const { return screen.x >= 0 && screen.y >= 0 && screen.x < _w && screen.y < _h; }

private:
    int _x = 0, _y = 0, _w = 0, _h = 0;
    int _drawW = 0, _drawH = 0;
    float _scaleX = 1, _scaleY = 1;
};

}  // namespace ob
