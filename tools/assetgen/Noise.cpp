/*
 * Builds repeatable noise from integer hashing. Hash is the root: the gradient noises hash lattice
 * corners to pick slopes, and Cells3 hashes cells to place points. The fractal sums layer gradient
 * noise at changing frequency and weight, and HashText turns a name into a seed. Nothing is stored
 * between calls, so results depend on the arguments alone.
 */
#include "Noise.h"

#include <cmath>

namespace ob::assetgen {

// Each input has its own offset and odd multiplier, so the order of coordinates matters. The
// shifts carry high bits down, which Grad3 needs because it reads only the low 4 bits, while Grad2
// reads the top 24.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x2545F491u) * 0xC2B2AE3Du ^
                 (d + 0x1B873593u) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

uint32_t HashText(const char* s) {
    uint32_t h = 2166136261u;
    // This is FNV-1a. The cast makes bytes above 127 hash alike whether char is signed or not.
    for (; *s; ++s) h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
    return h;
}

namespace {
// Slope and curvature are 0 at t = 0 and t = 1, so neighbouring cells join without creases.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float Grad2(uint32_t h, float x, float y) {
    float a = (h >> 8) * (2 * kPi / 16777216.0f);
    return std::cos(a) * x + std::sin(a) * y;
}
inline float Grad3(uint32_t h, float x, float y, float z) {
    switch (h & 15) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        case 11: return -y - z;
        case 12: return x + y;
        case 13: return -x + y;
        case 14: return -y + z;
        default: return -y - z;
    }
}
}  // namespace

float Noise2(uint32_t seed, float x, float y) {
    // Floor, unlike truncation, keeps the offsets in 0..1 for negative input: x = -0.25 gives cell
    // -1 and offset 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float dx = x - fx, dy = y - fy;
    auto g = [&](int ox, int oy) {
        return Grad2(Hash(seed, static_cast<uint32_t>(ix + ox), static_cast<uint32_t>(iy + oy)), dx - ox, dy - oy);
    };
    float u = Fade(dx), v = Fade(dy);
    // At a cell's centre each corner is 0.707 away, so the blend peaks near 0.707 and 1.4
    // stretches that to about 1.
    return 1.4f * Mix(Mix(g(0, 0), g(1, 0), u), Mix(g(0, 1), g(1, 1), u), v);
}

float Noise3(uint32_t seed, float x, float y, float z) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    float dx = x - fx, dy = y - fy, dz = z - fz;
    auto g = [&](int ox, int oy, int oz) {
        return Grad3(
            Hash(seed, static_cast<uint32_t>(ix + ox), static_cast<uint32_t>(iy + oy), static_cast<uint32_t>(iz + oz)),
            dx - ox, dy - oy, dz - oz);
    };
    float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    float a = Mix(Mix(g(0, 0, 0), g(1, 0, 0), u), Mix(g(0, 1, 0), g(1, 1, 0), u), v);
    float b = Mix(Mix(g(0, 0, 1), g(1, 0, 1), u), Mix(g(0, 1, 1), g(1, 1, 1), u), v);
    return 0.9f * Mix(a, b, w);
}

float Fbm2(uint32_t seed, float x, float y, int octaves, float lacunarity, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise2(seed + static_cast<uint32_t>(i) * 131u, x, y);
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    // Dividing by the summed weights keeps the range independent of the octave count: three
    // octaves at gain 0.5 divide by 1.75. There must be at least one octave, or the divisor is 0.
    return sum / norm;
}

float Fbm3(uint32_t seed, V3 p, int octaves, float lacunarity, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(seed + static_cast<uint32_t>(i) * 131u, p.x, p.y, p.z);
        norm += amp;
        amp *= gain;
        p = p * lacunarity;
    }
    return sum / norm;
}

float Ridged3(uint32_t seed, V3 p, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Ridges peak at 1 where the noise crosses zero, and squaring narrows them: noise 0.1
        // gives 0.81, 0.5 gives 0.25.
        float n = 1 - std::fabs(Noise3(seed + static_cast<uint32_t>(i) * 71u, p.x, p.y, p.z));
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
        p = p * 2.0f;
    }
    return sum / norm;
}

void Cells3(uint32_t seed, V3 p, float& f1, float& f2, uint32_t* cellId) {
    int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y)),
        iz = static_cast<int>(std::floor(p.z));
    f1 = f2 = 1e9f;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                uint32_t h = Hash(seed, static_cast<uint32_t>(ix + x), static_cast<uint32_t>(iy + y),
                                  static_cast<uint32_t>(iz + z));
                V3 c{ix + x + HashF(h, 1), iy + y + HashF(h, 2), iz + z + HashF(h, 3)};
                V3 d = c - p;
                float dist = std::sqrt(Dot(d, d));
                if (dist < f1) {
                    // The old nearest must move to f2 before f1 is overwritten: distances 0.5,
                    // 0.3, 0.4 end as f1 = 0.3, f2 = 0.4.
                    f2 = f1;
                    f1 = dist;
                    if (cellId) *cellId = h;
                } else if (dist < f2) {
                    f2 = dist;
                }
            }
}

}  // namespace ob::assetgen
