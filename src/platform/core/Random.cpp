/*
 * Feeds every draw from one Mersenne Twister through NextUInt, so each call shifts the results of
 * all later ones.
 */
#include "platform/core/Random.h"

namespace ob {
namespace {
uint32_t g_seed = 5489u;
}

std::mt19937& Random::Engine() {
    static std::mt19937 engine(g_seed);
    return engine;
}

void Random::InitState(uint32_t seed) {
    g_seed = seed;
    Engine().seed(seed);
}

uint32_t Random::Seed() { return g_seed; }

uint32_t Random::NextUInt() { return static_cast<uint32_t>(Engine()()); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracted in 64 bits because max - min can overflow an int. For a span of 10 the limit is
    // 4294967290, and the six draws from there up are retried.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces fix the order of the draws as x, y, z. Points outside the sphere are redrawn, so
        // a call uses a varying number of draws.
        Vec3 p{Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Value() * 2 - 1, Value() * 2 - 1};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace ob
