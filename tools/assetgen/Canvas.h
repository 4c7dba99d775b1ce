// An RGBA picture being drawn by the art generators: premultiplied float pixels, a view that maps
// units (y up) to pixels, anti-aliased shape fills, blur and compositing. Saved as 8-bit PNG.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Shape.h"

namespace ob::assetgen {

using Paint = std::function<Color(V2)>;

class Canvas {
public:
    Canvas() = default;
    // The default view puts the unit origin at the centre and spans x in -1..1.
    Canvas(int w, int h);

    int Width() const { return _w; }
    int Height() const { return _h; }
    // Pixel (cx, cy) (from the top-left corner, in pixels) becomes the origin; `pxPerUnit` pixels per unit.
    void SetView(float cx, float cy, float pxPerUnit);
    float PxPerUnit() const { return _scale; }
    V2 ToUnit(float px, float py) const { return {(px + 0.5f - _cx) / _scale, (_cy - py - 0.5f) / _scale}; }

    // Premultiplied pixel.
    Color& At(int x, int y) { return _px[static_cast<size_t>(y) * _w + x]; }
    const Color& At(int x, int y) const { return _px[static_cast<size_t>(y) * _w + x]; }

    void Fill(const Shape& s, Color c, float soft = 1.0f);
    void Fill(const Shape& s, const Paint& paint, float soft = 1.0f);
    // Every pixel of the box (units) gets paint(p) composited over it.
    void Apply(const Box& box, const Paint& paint);
    // Composites straight colour c over pixel (x, y) with the given coverage.
    void Blend(int x, int y, Color c, float coverage = 1.0f);
    void AddLight(int x, int y, Color c);  // additive, for glows

    // Draws src over this canvas with its top-left at (dx, dy) pixels.
    void Compose(const Canvas& src, int dx, int dy, float alpha = 1.0f);
    // src's pixels placed under this picture (this stays on top).
    void ComposeUnder(const Canvas& src, int dx, int dy, float alpha = 1.0f);
    void Blur(float radius);
    // Every pixel's colour replaced by c, alpha kept (times c.a).
    void Tint(Color c);
    // Alpha multiplied by mask's alpha (same size).
    void MaskBy(const Canvas& mask);
    // Grows the alpha by `radius` pixels (max over a disc); colour becomes c.
    Canvas Dilated(float radius, Color c) const;
    // Same picture scaled to w x h with box filtering (shrinking) or bilinear (growing).
    Canvas Resized(int w, int h) const;
    bool HasAlpha() const;

    bool SavePng(const std::filesystem::path& file) const;

private:
    int _w = 0, _h = 0;
    float _cx = 0, _cy = 0, _scale = 1;
    std::vector<Color> _px;
};

}  // namespace ob::assetgen
