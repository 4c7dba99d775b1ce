// The controls a tap would reach now: every active interface object that takes pointer presses
// or clicks (buttons, toggles, fields, touch areas) whose centre a tap actually reaches (nothing
// in front of it takes the touch). The script mode taps them by label; the state dump lists them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ob {

class Engine;
class GameObject;
class InputField;

struct UiControl {
    GameObject* object = nullptr;
    std::string path;
    // The plain texts shown on the control (its own labels, not those of controls inside it).
    std::vector<std::string> labels;
    Rect screen;  // pixels, origin bottom left, y up
    bool interactable = true;

    // The labels as one line ("" when it shows no text).
    std::string Label() const;
};

std::vector<UiControl> ReachableControls(Engine& engine);

// The one reachable, interactable control showing `text` (a whole label, or all its labels as
// one line); nullptr and `why` otherwise (none, only disabled ones, or several).
GameObject* FindControlByText(Engine& engine, const std::string& text, std::string& why);

// The input field that has the focus (typed text goes there), or nullptr.
InputField* FocusedInputField(Engine& engine);

}  // namespace ob
