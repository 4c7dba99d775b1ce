// TextInputService: how a focused input field asks the platform for typed text. The backend
// installs its service at start-up (SDL: SDL_StartTextInput / SDL_StopTextInput, which bring up
// the on-screen keyboard and the input method for Korean); committed text then arrives through
// Input::inputString and the composition being typed (an unfinished Hangul syllable) through
// CompositionText(). Without an installed service, the basic one below keeps the state, so
// headless runs and tests behave the same. Main thread only; the installer owns the service.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace ob {

class ITextInputService {
public:
    virtual ~ITextInputService() = default;
    // `screenRect`: where the text is typed (screen pixels), so a candidate window can sit beside it.
    virtual void StartTextInput(const Rect& screenRect) = 0;
    virtual void StopTextInput() = 0;
    virtual bool IsTextInputActive() const = 0;
    // Text being composed by an input method, not yet committed (UTF-8); empty when none.
    virtual std::string CompositionText() const { return {}; }
};

// Keeps the requested state; a backend without an input method (or a test) can feed it.
class BasicTextInputService : public ITextInputService {
public:
    void StartTextInput(const Rect& screenRect) override {
        _active = true;
        _rect = screenRect;
        ++starts;
    }
    void StopTextInput() override {
        _active = false;
        _composition.clear();
        ++stops;
    }
    bool IsTextInputActive() const override { return _active; }
    std::string CompositionText() const override { return _composition; }
    void SetComposition(std::string text) { _composition = std::move(text); }
    Rect inputRect() const { return _rect; }
    int starts = 0, stops = 0;

private:
    bool _active = false;
    Rect _rect{};
    std::string _composition;
};

class TextInputService {
public:
    // The installed service, else a process-wide basic one.
    static ITextInputService& Current();
    // Installs a service (nullptr restores the basic one). The caller keeps it alive while installed.
    static void Install(ITextInputService* service);
};

}  // namespace ob
