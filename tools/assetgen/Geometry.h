// Small vector and colour types of the art baker. Drawing happens in "units" (a view maps them to
// pixels, y up); colours are straight (not premultiplied) RGBA floats in 0..1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ob::assetgen {

constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
    V2() = default;
    constexpr V2(float ax, float ay) : x(ax), y(ay) {}
    V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
    V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
    V2 operator*(float s) const { return {x * s, y * s}; }
    V2 operator/(float s) const { return {x / s, y / s}; }
    V2 operator-() const { return {-x, -y}; }
};
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A vector no longer than 1e-9 comes back as {0, 0} instead of being divided by its length, so the
// result can be zero and callers may not assume unit length.
inline V2 Norm(V2 a) {
    float l = Len(a);
    return l > 1e-9f ? a / l : V2{0, 0};
}
// With y up, a positive angle turns counter-clockwise: {1, 0} turned by kPi / 2 lands on about {0,
// 1}.
inline V2 Rot(V2 a, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline V2 Polar(float r, float rad) { return {r * std::cos(rad), r * std::sin(rad)}; }

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
};
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Norm(V3 a) {
    float l = std::sqrt(Dot(a, a));
    return l > 1e-9f ? a * (1.0f / l) : V3{0, 0, 0};
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
// Eased step from 0 at e0 to 1 at e1, flat at both ends. The edges must differ, since their
// distance is the divisor. Smooth(0.25, 0.3, 0.275) has t = 0.5 and returns 0.5.
inline float Smooth(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
    Color operator*(float s) const { return {r * s, g * s, b * s, a}; }
    Color WithAlpha(float na) const { return {r, g, b, na}; }
};

// 0xRRGGBB.
constexpr Color Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Color MixC(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// The white target borrows c's own alpha, so the mix leaves opacity unchanged; Darken does the
// same with black.
inline Color Lighten(Color c, float t) { return MixC(c, Color{1, 1, 1, c.a}, t); }
inline Color Darken(Color c, float t) { return MixC(c, Color{0, 0, 0, c.a}, t); }
inline Color Shade(Color c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}
// Hue in turns (0..1).
Color Hsv(float h, float s, float v, float a = 1);

// Piecewise-linear palette over t in 0..1.
struct Stop {
    float t;
    Color c;
};
// Stops must be listed in ascending t. The loop stops at the first stop not below t, so the one
// before it lies strictly below t and the divisor is positive, even where two stops share a
// position. Values outside the list take the nearest end colour: with stops at 0.2 and 0.6, t =
// 0.3 mixes a quarter of the second, t = 0.9 returns it whole.
template <size_t N>
Color Ramp(const Stop (&stops)[N], float t) {
    if (t <= stops[0].t) return stops[0].c;
    for (size_t i = 1; i < N; ++i)
        if (t <= stops[i].t)
            return MixC(stops[i - 1].c, stops[i].c, (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t));
    return stops[N - 1].c;
}

}  // namespace ob::assetgen
