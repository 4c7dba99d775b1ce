// Signed-distance shapes in view units (negative inside). Each shape carries a conservative
// bounding box so a fill only visits the pixels it can touch. Built by the art generators and
// filled into a Canvas.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "Geometry.h"

namespace ob::assetgen {

struct Box {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    Box Grow(float w) const { return {x0 - w, y0 - w, x1 + w, y1 + w}; }
    static Box Union(const Box& a, const Box& b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }
    static Box Around(V2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

struct Shape {
    std::function<float(V2)> d;
    Box box;
    float operator()(V2 p) const { return d(p); }
};

Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry, float rot = 0);
// Box of half extents (hx, hy) with corner radius r, rotated by rot radians around c.
Shape RoundRect(V2 c, float hx, float hy, float r, float rot = 0);
Shape Capsule(V2 a, V2 b, float r);
// Tapered segment: radius ra at a, rb at b.
Shape Cone(V2 a, V2 b, float ra, float rb);
// Arc of a circle (centre c, radius r) from angle a0 to a1 (radians, counter-clockwise), stroke half-width w.
Shape Arc(V2 c, float r, float a0, float a1, float w);
Shape Ring(V2 c, float r, float w);
Shape Polygon(std::vector<V2> pts);
Shape Polyline(std::vector<V2> pts, float w);
// Rounded star with n points.
Shape Star(V2 c, float rOuter, float rInner, int n, float rot = 0, float round = 0);
// Heart centred at c, about 2*s wide.
Shape Heart(V2 c, float s);

Shape Union(const Shape& a, const Shape& b);
Shape Union(std::initializer_list<Shape> shapes);
Shape SmoothUnion(const Shape& a, const Shape& b, float k);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
// Grows (w > 0) or shrinks the shape.
Shape Offset(const Shape& s, float w);
// Stroke of the outline, half-width w.
Shape Outline(const Shape& s, float w);
// Moves, rotates (around pivot) and scales a shape.
Shape Translate(const Shape& s, V2 t);
Shape Rotate(const Shape& s, V2 pivot, float rad);
Shape Scale(const Shape& s, V2 pivot, float sx, float sy);

}  // namespace ob::assetgen
