#include "platform/backend/sdl/SdlTextInput.h"

#include <SDL.h>

#include <cmath>

namespace ob {

void SdlTextInput::StartTextInput(const Rect& area) {
    // Screen pixels (bottom-left origin, inside the letterbox) back to window units.
    const float scale = _box.pixelScale() > 0 ? _box.pixelScale() : 1.0f;
    const float top = static_cast<float>(_box.height()) - (area.y + area.height) + _box.y();
    SDL_Rect r{static_cast<int>(std::lround((area.x + _box.x()) / scale)), static_cast<int>(std::lround(top / scale)),
               static_cast<int>(std::lround(area.width / scale)), static_cast<int>(std::lround(area.height / scale))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlTextInput::StopTextInput() {
    SDL_StopTextInput();
    _composition.clear();
}

bool SdlTextInput::IsTextInputActive() const { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace ob
