// Vibrator: the device vibrator (a gamepad's rumble on desktop). Game code calls Current();
// the backend installs its own with SetCurrent, else a silent one stands in (a device without a
// vibrator). Durations are milliseconds. A pattern alternates off and on durations, starting
// with off, as phones take it; `repeat` is the index to loop from, or -1 to play once.
#pragma once

#include <vector>

namespace ob {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual bool HasVibrator() const = 0;
    virtual void Vibrate(int milliseconds) = 0;
    virtual void Vibrate(const std::vector<int>& pattern, int repeat = -1) = 0;
    virtual void Cancel() = 0;

    // Never null: the installed vibrator or the silent one.
    static Vibrator& Current();
    // Not owned; nullptr restores the silent one.
    static void SetCurrent(Vibrator* vibrator);
};

}  // namespace ob
