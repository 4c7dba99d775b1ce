// TextInputService: lets an input field ask the platform for typed text (and, on phones, the
// on-screen keyboard; with an input method, composed Korean). The backend installs its service
// with SetCurrent; typed text then arrives through Input::inputString() each frame. With no
// service installed, Start/Stop do nothing and keys still arrive as key events.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace ob {

class TextInputService {
public:
    virtual ~TextInputService() = default;
    // `area` (screen pixels, origin bottom-left) is where the field is, for the candidate window.
    virtual void StartTextInput(const Rect& area) = 0;
    virtual void StopTextInput() = 0;
    virtual bool IsTextInputActive() const = 0;
    // The syllable an input method is still composing (not yet typed), for the field to show;
    // empty when none.
    virtual const std::string& CompositionText() const;

    static TextInputService* Current();
    // The backend's service, or nullptr on shutdown. Not owned.
    static void SetCurrent(TextInputService* service);
};

}  // namespace ob
