/*
 * Centers an area of the wanted aspect in the drawable and maps points into it, scaling first,
 * then subtracting the bar, then flipping y. Update must run before the mappings mean anything.
 */
#include "platform/backend/sdl/Letterbox.h"

#include <cmath>

namespace ob {

void Letterbox::Update(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float aspect) {
    // At least 1, so that the ratios below neither divide by zero nor become zero.
    _drawW = drawableWidth > 0 ? drawableWidth : 1;
    _drawH = drawableHeight > 0 ? drawableHeight : 1;
    _scaleX = windowWidth > 0 ? static_cast<float>(_drawW) / windowWidth : 1.0f;
    _scaleY = windowHeight > 0 ? static_cast<float>(_drawH) / windowHeight : 1.0f;
    if (aspect <= 0) aspect = static_cast<float>(_drawW) / _drawH;
    // Fit the design aspect, bars on the long side.
    if (static_cast<float>(_drawW) / _drawH > aspect) {
        // For 1600 by 900 and aspect 0.5625, 506.25 rounds to a width of 506, so _x is 547 and _y
        // is 0.
        _h = _drawH;
        _w = static_cast<int>(std::lround(_drawH * aspect));
    } else {
        _w = _drawW;
        _h = static_cast<int>(std::lround(_drawW / aspect));
    }
    if (_w < 1) _w = 1;
    if (_h < 1) _h = 1;
    _x = (_drawW - _w) / 2;
    _y = (_drawH - _h) / 2;
}

Vec2 Letterbox::WindowToScreen(float windowX, float windowY) const {
    const float px = windowX * _scaleX - _x;
    const float py = windowY * _scaleY - _y;
    return {px, static_cast<float>(_h) - py};
}

Vec2 Letterbox::NormalizedToScreen(float nx, float ny) const {
    const float px = nx * _drawW - _x;
    const float py = ny * _drawH - _y;
    return {px, static_cast<float>(_h) - py};
}

}  // namespace ob
