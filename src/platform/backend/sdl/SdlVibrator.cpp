#include "platform/backend/sdl/SdlVibrator.h"

#include "platform/core/Log.h"

namespace ob {

SdlVibrator::~SdlVibrator() {
    if (_pad) {
        SDL_GameControllerRumble(_pad, 0, 0, 0);
        SDL_GameControllerClose(_pad);
    }
}

bool SdlVibrator::HasVibrator() const { return _pad && SDL_GameControllerHasRumble(_pad) == SDL_TRUE; }

void SdlVibrator::Rumble(int ms) {
    if (_pad && ms > 0) SDL_GameControllerRumble(_pad, 0xC000, 0xFFFF, static_cast<Uint32>(ms));
}

void SdlVibrator::Vibrate(int milliseconds) {
    _playing = false;
    Rumble(milliseconds);
}

void SdlVibrator::Vibrate(const std::vector<int>& pattern, int repeat) {
    _pattern = pattern;
    _repeat = repeat >= 0 && repeat < static_cast<int>(pattern.size()) ? repeat : -1;
    _step = 0;
    _playing = !_pattern.empty();
    _stepEnds = 0;  // starts at the next Update
}

void SdlVibrator::Cancel() {
    _playing = false;
    if (_pad) SDL_GameControllerRumble(_pad, 0, 0, 0);
}

void SdlVibrator::Update(Uint64 nowMs) {
    if (!_playing) return;
    if (_stepEnds == 0) _stepEnds = nowMs;
    while (_playing && nowMs >= _stepEnds) {
        if (_step >= _pattern.size()) {
            if (_repeat < 0) {
                _playing = false;
                return;
            }
            _step = static_cast<size_t>(_repeat);
        }
        const int ms = _pattern[_step] > 0 ? _pattern[_step] : 0;
        // Even steps are pauses, odd steps vibrate.
        if (_step % 2 == 1) Rumble(ms);
        _stepEnds += static_cast<Uint64>(ms);
        ++_step;
        if (ms == 0 && _repeat >= 0 && _step >= _pattern.size()) {
            // A repeating pattern of zeros would spin forever.
            bool allZero = true;
            for (int v : _pattern) allZero = allZero && v <= 0;
            if (allZero) _playing = false;
        }
    }
}

void SdlVibrator::OnControllerAdded(int joystickIndex) {
    if (_pad || !SDL_IsGameController(joystickIndex)) return;
    _pad = SDL_GameControllerOpen(joystickIndex);
    if (_pad) {
        const char* name = SDL_GameControllerName(_pad);
        Log::Info(std::string("sdl: game controller ") + (name ? name : "(unnamed)"));
    }
}

void SdlVibrator::OnControllerRemoved(SDL_JoystickID id) {
    if (!_pad) return;
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_pad)) == id) {
        SDL_GameControllerClose(_pad);
        _pad = nullptr;
    }
}

}  // namespace ob
