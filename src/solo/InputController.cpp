#include "solo/InputController.h"

#include "frame/TimeController.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "services/HouseAdService.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"

namespace ob {

void InputController::OnPatternButtonPointDown(int value) {
    if (_gameController) _gameController->ReceivePatternButtonDown(value);
}

void InputController::OnPatternButtonPointUp(int value) {
    if (!_gameController) return;
    _gameController->ChangeButtonSprite(value, 0);
    _gameController->ChangeLight(0);
}

int InputController::PatternValueForKey(KeyCode key) {
    switch (key) {
        case KeyCode::Left:
        case KeyCode::A:
        case KeyCode::F:
        case KeyCode::Z: return 0;
        case KeyCode::Right:
        case KeyCode::D:
        case KeyCode::J:
        case KeyCode::X: return 1;
        default: return -1;
    }
}

void InputController::Update() {
    const Input& input = Engine::Get().input();
    // In arrival order, so a quick tap of two keys within one frame is two presses in order.
    for (const KeyEvent& e : input.keyEvents()) {
        if (e.key == KeyCode::Escape) {
            // While a video covers the screen, the panels under it are not the player's to close.
            if (e.down && !HouseAdService::ClipOnScreen())
                if (GameScene* scene = GameScene::Instance()) scene->PopBackCloseStack();
            continue;
        }
        const int value = PatternValueForKey(e.key);
        // A pause panel covers the buttons; their keys wait for the game to go on as well.
        if (value < 0 || TimeController::Instance()->ObjectPause()) continue;
        if (e.down) OnPatternButtonPointDown(value);
        else OnPatternButtonPointUp(value);
    }
}

}  // namespace ob
