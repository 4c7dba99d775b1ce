/*
 * Compares the active state of its objects with the game's state in late update and switches those
 * that differ.
 */
#include "scenes/HomeOnlyObjects.h"

#include "platform/core/GameObject.h"
#include "solo/GameScene.h"

namespace ob {

void HomeOnlyObjects::LateUpdate() {
    GameScene* scene = GameScene::Instance();
    // Without a GameScene the objects count as at home and show.
    const bool home = !scene || !scene->isPlayGame;
    for (GameObject* o : objects)
        if (o && o->activeSelf() != home) o->SetActive(home);
}

}  // namespace ob
