/*
 * Accumulates clamped deltas into game time and unclamped ones into real time.
 */
#include "platform/core/Clock.h"

#include <algorithm>

namespace ob {

void Clock::Advance(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    _realDelta = static_cast<float>(realSeconds);
    _delta = std::min(_realDelta, kMaxDelta);
    // The first call adds nothing, so game time starts at 0.
    if (_frames > 0) _time += _delta;
    _realTime += realSeconds;
    ++_frames;
}

}  // namespace ob
