// Registers the game's scenes with the engine by build index: 0 the loading scene, 1 the game
// scene (home screen, panels and the solo game).
#pragma once

#include "scenes/SceneSettings.h"

namespace ob {
class Engine;

void RegisterGameScenes(Engine& engine, const SceneSettings& settings = {});

}  // namespace ob
