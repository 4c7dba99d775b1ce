// The one shared random generator: every draw of the game goes through it, so a fixed seed makes
// a whole game repeatable. Integer ranges are half-open [min, max); float ranges are closed.
// The distributions are our own (not the standard library's), so results are the same on every
// compiler and standard library.
#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace ob {

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t Seed();

    // [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // [min, max] (either order).
    static float Range(float min, float max);
    // [0, 1].
    static float Value();
    // A uniform point inside the unit sphere.
    static Vec3 InsideUnitSphere();
    // A uniform point inside the unit circle.
    static Vec2 InsideUnitCircle();

    static uint32_t NextUInt();

private:
    static std::mt19937& Engine();
};

}  // namespace ob
