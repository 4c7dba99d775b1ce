/*
 * Builds every shape as a closure that returns a signed distance, paired with a box that bounds
 * where it can be negative. The primitives measure the distance to a point, segment or outline,
 * and the combining functions wrap the closures of their operands, so one call on a finished shape
 * runs down through the whole nest. Operands are captured by value, so a result outlives the
 * shapes it was made from. Whoever adds an operation has to derive the box along with the
 * distance, since a box that is too small cuts the shape off.
 */
#include "Shape.h"

#include <cmath>
#include <memory>

namespace ob::assetgen {

Shape Circle(V2 c, float r) {
    return {[=](V2 p) { return Len(p - c) - r; }, Box::Around(c, r)};
}

Shape Ellipse(V2 c, float rx, float ry, float rot) {
    // Distance approximation good enough for anti-aliased edges: gradient-normalised implicit form.
    return {[=](V2 p) {
                V2 q = Rot(p - c, -rot);
                // k0 is 1 on the edge and k1 scales the result back to a length. With rx = 2, ry =
                // 1 and a point at (3, 0): k0 = 1.5, k1 = 0.75, giving 1.5 * 0.5 / 0.75 = 1.
                float k0 = Len(V2{q.x / rx, q.y / ry});
                float k1 = Len(V2{q.x / (rx * rx), q.y / (ry * ry)});
                // Both terms vanish at the centre, where the quotient would be 0/0.
                if (k1 < 1e-9f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            Box::Around(c, std::max(rx, ry))};
}

Shape RoundRect(V2 c, float hx, float hy, float r, float rot) {
    return {[=](V2 p) {
                V2 q = Rot(p - c, -rot);
                float qx = std::fabs(q.x) - hx + r, qy = std::fabs(q.y) - hy + r;
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                // The root measures points beyond the straight sides and the min term those
                // within. For hx = 2, hy = 1, r = 0.5, the point (3, 0) gives 1.5 + 0 - 0.5 = 1
                // and the centre 0 - 0.5 - 0.5 = -1.
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            rot == 0 ? Box{c.x - hx, c.y - hy, c.x + hx, c.y + hy} : Box::Around(c, std::sqrt(hx * hx + hy * hy))};
}

static float SegDist(V2 p, V2 a, V2 b, float* tOut = nullptr) {
    V2 pa = p - a, ba = b - a;
    float den = Dot(ba, ba);
    // A segment of no length counts as the point a, which avoids dividing by zero.
    float h = den > 1e-12f ? Clamp01(Dot(pa, ba) / den) : 0.0f;
    if (tOut) *tOut = h;
    return Len(pa - ba * h);
}

Shape Capsule(V2 a, V2 b, float r) {
    return {[=](V2 p) { return SegDist(p, a, b) - r; }, Box::Union(Box::Around(a, r), Box::Around(b, r))};
}

Shape Cone(V2 a, V2 b, float ra, float rb) {
    return {[=](V2 p) {
                float t;
                float d = SegDist(p, a, b, &t);
                // The radius is taken at the nearest point of the axis. That is exact for equal
                // radii and an approximation of the distance to a tapered side.
                return d - Mix(ra, rb, t);
            },
            Box::Union(Box::Around(a, ra), Box::Around(b, rb))};
}

Shape Arc(V2 c, float r, float a0, float a1, float w) {
    V2 e0 = c + Polar(r, a0), e1 = c + Polar(r, a1);
    float span = a1 - a0;
    return {[=](V2 p) {
                V2 q = p - c;
                float ang = std::atan2(q.y, q.x) - a0;
                // The angle is measured from a0 and wrapped into one turn, so arcs may cross the
                // atan2 seam. From 1.5 pi to 2.5 pi, a point at angle 0 becomes 0.5 pi and lies
                // within the span. a1 must not be below a0.
                ang = std::fmod(ang, 2 * kPi);
                if (ang < 0) ang += 2 * kPi;
                if (ang <= span) return std::fabs(Len(q) - r) - w;
                // Beyond the span the nearer end point counts, which gives the stroke round caps.
                return std::min(Len(p - e0), Len(p - e1)) - w;
            },
            Box::Around(c, r + w)};
}

Shape Ring(V2 c, float r, float w) {
    return {[=](V2 p) { return std::fabs(Len(p - c) - r) - w; }, Box::Around(c, r + w)};
}

Shape Polygon(std::vector<V2> pts) {
    // An inside-out box is the neutral start for Union: the first point replaces it entirely.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 v : pts) b = Box::Union(b, Box{v.x, v.y, v.x, v.y});
    // Copies of the shape share one point list instead of duplicating it. The box has to be
    // computed before the points are moved away.
    auto v = std::make_shared<std::vector<V2>>(std::move(pts));
    return {[v](V2 p) {
                const auto& q = *v;
                size_t n = q.size();
                // Needs at least one point, and neighbouring points must differ because the edge
                // length divides below.
                float d = Dot(p - q[0], p - q[0]);
                float s = 1;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    V2 e = q[j] - q[i], w = p - q[i];
                    V2 bb = w - e * Clamp01(Dot(w, e) / Dot(e, e));
                    d = std::min(d, Dot(bb, bb));
                    // The sign flips at each edge that a horizontal ray from p crosses, so an odd
                    // count means inside, whichever way the points wind. Pairing >= with < counts
                    // a shared corner once.
                    bool c1 = p.y >= q[i].y, c2 = p.y<q[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

Shape Polyline(std::vector<V2> pts, float w) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 v : pts) b = Box::Union(b, Box{v.x, v.y, v.x, v.y});
    auto v = std::make_shared<std::vector<V2>>(std::move(pts));
    return {[v, w](V2 p) {
                float d = 1e9f;
                // The last point is not joined to the first. With fewer than two points the
                // distance stays huge and nothing is covered.
                for (size_t i = 1; i < v->size(); ++i) d = std::min(d, SegDist(p, (*v)[i - 1], (*v)[i]));
                return d - w;
            },
            b.Grow(w)};
}

Shape Star(V2 c, float rOuter, float rInner, int n, float rot, float round) {
    std::vector<V2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Both radii give up `round` before Offset adds it back, so a tip of 0.85 with rounding
        // 0.08 starts at 0.77 and still ends at 0.85.
        float r = (i % 2 == 0) ? rOuter - round : rInner - round;
        pts.push_back(c + Polar(r, kPi / 2 + rot + i * kPi / n));
    }
    return Offset(Polygon(std::move(pts)), round);
}

Shape Heart(V2 c, float s) {
    Shape l = Circle(c + V2{-0.5f * s, 0.25f * s}, 0.55f * s);
    Shape r = Circle(c + V2{0.5f * s, 0.25f * s}, 0.55f * s);
    // The upper corners lie about 0.557s from the lobe centres, practically on their rims of
    // 0.55s, so the sides run into the lobes with hardly a step.
    Shape tip = Polygon({c + V2{-1.02f * s, 0.05f * s}, c + V2{1.02f * s, 0.05f * s}, c + V2{0, -1.0f * s}});
    return Offset(Union({l, r, tip}), 0);
}

Shape Union(const Shape& a, const Shape& b) {
    return {[a, b](V2 p) { return std::min(a.d(p), b.d(p)); }, Box::Union(a.box, b.box)};
}

Shape Union(std::initializer_list<Shape> shapes) {
    // The list is copied because the array behind an initializer_list does not outlive the call.
    auto v = std::make_shared<std::vector<Shape>>(shapes);
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& s : *v) b = Box::Union(b, s.box);
    return {[v](V2 p) {
                float d = 1e9f;
                for (const auto& s : *v) d = std::min(d, s.d(p));
                return d;
            },
            b};
}

Shape SmoothUnion(const Shape& a, const Shape& b, float k) {
    return {[a, b, k](V2 p) {
                float d1 = a.d(p), d2 = b.d(p);
                // Where the distances differ by k or more this is a plain minimum. Where they are
                // equal the result drops by k/4, which fills the crease: 0.05 on both sides with k
                // = 0.2 gives 0. k must be above zero.
                float h = Clamp01(0.5f + 0.5f * (d2 - d1) / k);
                return Mix(d2, d1, h) - k * h * (1 - h);
            },
            Box::Union(a.box, b.box).Grow(k)};
}

Shape Intersect(const Shape& a, const Shape& b) {
    // Shapes that lie apart give an inside-out box, meaning there is nothing to fill.
    Box bx{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
           std::min(a.box.y1, b.box.y1)};
    return {[a, b](V2 p) { return std::max(a.d(p), b.d(p)); }, bx};
}

Shape Subtract(const Shape& a, const Shape& b) {
    return {[a, b](V2 p) { return std::max(a.d(p), -b.d(p)); }, a.box};
}

Shape Offset(const Shape& s, float w) {
    // Shrinking keeps the old box, which is larger than needed but still valid.
    return {[s, w](V2 p) { return s.d(p) - w; }, s.box.Grow(std::max(w, 0.0f))};
}

Shape Outline(const Shape& s, float w) {
    return {[s, w](V2 p) { return std::fabs(s.d(p)) - w; }, s.box.Grow(w)};
}

Shape Translate(const Shape& s, V2 t) {
    return {[s, t](V2 p) { return s.d(p - t); }, {s.box.x0 + t.x, s.box.y0 + t.y, s.box.x1 + t.x, s.box.y1 + t.y}};
}

Shape Rotate(const Shape& s, V2 pivot, float rad) {
    // Conservative box: the rotated corners.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 corner : {V2{s.box.x0, s.box.y0}, V2{s.box.x1, s.box.y0}, V2{s.box.x0, s.box.y1}, V2{s.box.x1, s.box.y1}}) {
        V2 q = pivot + Rot(corner - pivot, rad);
        b = Box::Union(b, Box{q.x, q.y, q.x, q.y});
    }
    return {[s, pivot, rad](V2 p) { return s.d(pivot + Rot(p - pivot, -rad)); }, b};
}

Shape Scale(const Shape& s, V2 pivot, float sx, float sy) {
    // Uneven scaling distorts distances, so the smaller factor is used and the result does not
    // overstate an exact distance. Both factors must be nonzero.
    float k = std::min(std::fabs(sx), std::fabs(sy));
    V2 a = pivot + V2{(s.box.x0 - pivot.x) * sx, (s.box.y0 - pivot.y) * sy};
    V2 c = pivot + V2{(s.box.x1 - pivot.x) * sx, (s.box.y1 - pivot.y) * sy};
    // A negative factor mirrors the shape and swaps its corners, so they are sorted again.
    Box b{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return {[s, pivot, sx, sy, k](V2 p) {
                V2 q = p - pivot;
                return s.d(pivot + V2{q.x / sx, q.y / sy}) * k;
            },
            b};
}

}  // namespace ob::assetgen
