// SdlKeys: SDL scancodes to engine key codes. Physical keys (scancodes), so the pattern keys sit
// in the same place on every keyboard layout; Escape and the Android back key are both the
// device back key.
#pragma once

#include <SDL.h>

#include "platform/core/Input.h"

namespace ob {

class SdlKeys {
public:
    static KeyCode FromScancode(SDL_Scancode code);
};

}  // namespace ob
