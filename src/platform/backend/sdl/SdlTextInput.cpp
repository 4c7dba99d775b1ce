#include "platform/backend/sdl/SdlTextInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ob {

void SdlTextInput::StartTextInput(const Rect& area) {
    // Screen pixels (bottom-left origin, inside the letterbox) back to window units.
    const float scale = _box.pixelScale() > 0 ? _box.pixelScale() : 1.0f;
    const float top = static_cast<float>(_box.height()) - (area.y + area.height) + _box.y();
    SDL_Rect r{static_cast<int>(std::lround((area.x + _box.x()) / scale)), static_cast<int>(std::lround(top / scale)),
               static_cast<int>(std::lround(area.width / scale)), static_cast<int>(std::lround(area.height / scale))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
    // A phone shows its keyboard only for a focused text field of the page: the page puts one
    // over the game's field (CSS pixels are window units) and sends its text back below.
    EM_ASM(
        {
            if (Module.obTextInput) Module.obTextInput(true, $0, $1, $2, $3);
        },
        r.x, r.y, r.w, r.h);
#endif
}

void SdlTextInput::StopTextInput() {
    SDL_StopTextInput();
    _composition.clear();
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.obTextInput) Module.obTextInput(false, 0, 0, 0, 0);
    });
#endif
}

bool SdlTextInput::IsTextInputActive() const { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace ob

#ifdef __EMSCRIPTEN__
// Called by the page with what a phone keyboard typed into its field: "\b" for a deletion, else
// UTF-8 text, which goes in as SDL text events (each holds at most 31 bytes, cut between
// characters) the way a desktop keyboard's does.
extern "C" EMSCRIPTEN_KEEPALIVE void ob_web_text(const char* utf8) {
    if (!utf8) return;
    if (std::strcmp(utf8, "\b") == 0) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDLK_BACKSPACE;
            e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
            SDL_PushEvent(&e);
        }
        return;
    }
    const std::string text(utf8);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + sizeof(SDL_TextInputEvent::text) - 1);
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, text.data() + at, end - at);
        SDL_PushEvent(&e);
        at = end;
    }
}
#endif
