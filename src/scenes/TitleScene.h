// A title card shown while the game's own scenes are being composed.
#pragma once

namespace ob {
class Scene;

void BuildTitleScene(Scene& scene);

}  // namespace ob
