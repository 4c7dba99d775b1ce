#include "scenes/GameScenes.h"

#include "frame/SceneIndex.h"
#include "platform/core/Engine.h"
#include "scenes/TitleScene.h"

namespace ob {

void RegisterGameScenes(Engine& engine) {
    // Until the loading and game scenes are composed, both indices show the title scene.
    engine.RegisterScene(static_cast<int>(SceneIndex::LoadingScene), "LoadingScene", BuildTitleScene);
    engine.RegisterScene(static_cast<int>(SceneIndex::GameScene), "GameScene", BuildTitleScene);
}

}  // namespace ob
