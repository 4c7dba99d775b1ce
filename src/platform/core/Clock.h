// The engine's clock. The backend feeds it the real time between frames; the frame delta the
// game sees is clamped to at most 1/3 s so a stall never makes the world jump.
#pragma once

#include <cstdint>

namespace ob {

class Clock {
public:
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    // Called by the engine at the start of a frame with the real seconds since the previous one.
    void Advance(double realSeconds);

    float deltaTime() const { return _delta; }          // clamped frame delta
    float unscaledDeltaTime() const { return _delta; }  // the engine's time scale is never changed
    float realDeltaTime() const { return _realDelta; }  // unclamped
    float fixedDeltaTime() const { return _fixed; }
    void SetFixedDeltaTime(float s) { _fixed = s; }
    double time() const { return _time; }  // sum of clamped deltas, at this frame's start
    double realtimeSinceStartup() const { return _realTime; }
    uint64_t frameCount() const { return _frames; }

private:
    float _delta = 0;
    float _realDelta = 0;
    float _fixed = 0.02f;
    double _time = 0;
    double _realTime = 0;
    uint64_t _frames = 0;
};

}  // namespace ob
