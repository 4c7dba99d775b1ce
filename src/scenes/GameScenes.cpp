/*
 * Ties the build indexes to their scene builders; the lambdas hold copies of the settings, so a
 * build can run after the caller's object is gone.
 */
#include "scenes/GameScenes.h"

#include "frame/SceneIndex.h"
#include "platform/core/Engine.h"
#include "scenes/SceneBuilders.h"

namespace ob {

void RegisterGameScenes(Engine& engine, const SceneSettings& settings) {
    engine.RegisterScene(static_cast<int>(SceneIndex::LoadingScene), "LoadingScene",
                         [settings](Scene& scene) { BuildLoadingScene(scene, settings); });
    // BuildGameScene suspends between its parts, so it is registered through StagedSceneBuilder.
    engine.RegisterScene(static_cast<int>(SceneIndex::GameScene), "GameScene",
                         StagedSceneBuilder([settings](Scene& scene) { return BuildGameScene(scene, settings); }));
}

}  // namespace ob
