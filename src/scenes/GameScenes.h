// Registers the game's scenes with the engine by build index (the loading scene is 0).
#pragma once

namespace ob {
class Engine;

void RegisterGameScenes(Engine& engine);

}  // namespace ob
