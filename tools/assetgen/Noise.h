// Seeded gradient noise for procedural surfaces. Pure functions of (seed, position), so every
// build draws the same pixels.
#pragma once

#include <cstdint>

#include "Geometry.h"

namespace ob::assetgen {

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
// Uniform in 0..1 from a hash.
inline float HashF(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    return (Hash(a, b, c, d) >> 8) * (1.0f / 16777216.0f);
}
uint32_t HashText(const char* s);

// Gradient noise in about -1..1.
float Noise2(uint32_t seed, float x, float y);
float Noise3(uint32_t seed, float x, float y, float z);
// Fractal sums, normalised to about -1..1.
float Fbm2(uint32_t seed, float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
float Fbm3(uint32_t seed, V3 p, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
// 1 - |noise| ridges in 0..1.
float Ridged3(uint32_t seed, V3 p, int octaves);
// Distance to the nearest and second-nearest feature point of a cellular pattern (3D).
void Cells3(uint32_t seed, V3 p, float& f1, float& f2, uint32_t* cellId = nullptr);

// A small deterministic generator for layouts (positions of craters, stars...).
class Rng {
public:
    explicit Rng(uint32_t seed) : _s(seed ? seed : 1) {}
    uint32_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return _s;
    }
    float F() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * F(); }
    int Int(int lo, int hiExcl) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiExcl - lo)); }

private:
    uint32_t _s;
};

}  // namespace ob::assetgen
