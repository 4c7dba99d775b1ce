// SdlVibrator: the vibrator of the SDL backend, as the rumble of the first game controller that
// has one. Patterns (off, on, off, on ... milliseconds) are played by Update, which the backend
// calls every frame with SDL's millisecond clock. Without a pad it does nothing.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/input/VibrationPattern.h"
#include "platform/input/Vibrator.h"

namespace ob {

class SdlVibrator final : public Vibrator {
public:
    SdlVibrator() = default;
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    bool HasVibrator() const override;
    void Vibrate(int milliseconds) override;
    void Vibrate(const std::vector<int>& pattern, int repeat = -1) override;
    void Cancel() override;

    // Device events from the backend.
    void OnControllerAdded(int joystickIndex);
    void OnControllerRemoved(SDL_JoystickID instanceId);
    // Advances a running pattern.
    void Update(Uint64 nowMs);

private:
    void Rumble(int milliseconds);

    SDL_GameController* _pad = nullptr;
    VibrationPattern _pattern;
    std::vector<int> _due;
    bool _pendingStart = false;
    std::vector<int> _pendingPattern;
    int _pendingRepeat = -1;
};

}  // namespace ob
