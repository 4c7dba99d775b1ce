// SdlTextInput: the text-input service of the SDL backend. Starting it turns on SDL text input
// (the input method, so Korean composes) with the candidate window near the field; the typed
// text arrives as SDL_TEXTINPUT and the backend queues it into Input. Installed by SdlBackend.
#pragma once

#include "platform/backend/sdl/Letterbox.h"
#include "platform/input/TextInputService.h"

namespace ob {

class SdlTextInput final : public TextInputService {
public:
    explicit SdlTextInput(const Letterbox& box) : _box(box) {}
    void StartTextInput(const Rect& area) override;
    void StopTextInput() override;
    bool IsTextInputActive() const override;
    const std::string& CompositionText() const override { return _composition; }
    void SetComposition(std::string text) { _composition = std::move(text); }

private:
    const Letterbox& _box;
    std::string _composition;
};

}  // namespace ob
