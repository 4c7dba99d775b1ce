// VibrationPattern: plays an off/on pattern (milliseconds, starting with off, as phones take
// it) against a clock that the caller advances. Each Advance returns the "on" steps that begin
// by then, so a backend turns them into rumble; a repeat index loops the pattern from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ob {

class VibrationPattern {
public:
    void Start(const std::vector<int>& pattern, int repeat, uint64_t nowMs);
    void Stop() { _playing = false; }
    bool playing() const { return _playing; }

    // Durations (ms) of the "on" steps that start up to `nowMs`, in order, into `out` (cleared).
    void Advance(uint64_t nowMs, std::vector<int>& out);

private:
    std::vector<int> _pattern;
    int _repeat = -1;
    size_t _step = 0;
    uint64_t _stepStarts = 0;
    bool _playing = false;
};

}  // namespace ob
