#pragma once

namespace ob {

// The game's scenes by build index.
enum class SceneIndex : int { LoadingScene = 0, GameScene = 1, None = 2 };

}  // namespace ob
