// Registers the game's scenes with the engine by build index: 0 the loading scene, 1 the game
// scene (home screen, panels and the solo game).
#pragma once

#include "scenes/SceneSettings.h"

namespace ob {
class Engine;

// The settings are read when the scenes are registered (after the app has read its settings).
void RegisterGameScenes(Engine& engine, const SceneSettings& settings = SceneSettings::FromAppSettings());

}  // namespace ob
