/*
 * Plays vibrations as rumble on one game controller, kept open in _pad until it is removed or this
 * object is destroyed. A single duration rumbles at once; a pattern waits in the pending fields
 * until Update starts it and rumbles each duration that falls due.
 */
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
    _pattern.Stop();
    // Without this, a pattern queued earlier in the frame would still start on the next Update.
    _pendingStart = false;
    Rumble(milliseconds);
}

void SdlVibrator::Vibrate(const std::vector<int>& pattern, int repeat) {
    // Starts on the next Update, against the frame clock.
    _pendingPattern = pattern;
    _pendingRepeat = repeat;
    // A second pattern queued before Update replaces the first.
    _pendingStart = true;
}

void SdlVibrator::Cancel() {
    _pattern.Stop();
    _pendingStart = false;
    if (_pad) SDL_GameControllerRumble(_pad, 0, 0, 0);
}

void SdlVibrator::Update(Uint64 nowMs) {
    if (_pendingStart) {
        _pattern.Start(_pendingPattern, _pendingRepeat, nowMs);
        _pendingStart = false;
    }
    _pattern.Advance(nowMs, _due);
    // Each SDL rumble call replaces the one before, so of several due together the last one holds.
    for (int ms : _due) Rumble(ms);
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
    // Removal events carry an instance id, not the device index used for opening.
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_pad)) == id) {
        SDL_GameControllerClose(_pad);
        _pad = nullptr;
    }
}

}  // namespace ob
