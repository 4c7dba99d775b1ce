// Forwards the player's presses to the timed round: the two pattern buttons' pointer down and up
// (the scene binds them; both may be held at once with two fingers), the keyboard's stand-ins for
// them on a desktop (red: Left, A, F, Z; blue: Right, D, J, X; ignored while the game world is
// paused, when a panel covers the buttons), and the device back key, which
// goes to the game scene's panel stack.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Input.h"

namespace ob {

class GameController;

class InputController : public Copyable<InputController> {
public:
    Ref<GameController> _gameController;

    void OnPatternButtonPointDown(int value);
    void OnPatternButtonPointUp(int value);

    // The pattern value (0 red, 1 blue) a desktop key stands for; -1 for any other key.
    static int PatternValueForKey(KeyCode key);

    std::string TypeName() const override { return "InputController"; }

protected:
    void Update() override;
};

}  // namespace ob
