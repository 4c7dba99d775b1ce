// The decoration screens (decoration panel, capsule draw, planet album) and the home planet:
// their builders and what they are wired to.
#pragma once

#include <vector>

namespace ob {

class Animator;
class GameObject;
class GameScene;
class PlanetDecoSystem;
class RandomDrawPanel;
struct HomeParts;

struct DecoPanelLinks {
    GameScene* gameScene = nullptr;
    PlanetDecoSystem* homePlanet = nullptr;
    RandomDrawPanel* drawChooser = nullptr;         // its decoration button opens the capsule draw
    std::vector<Animator*>* uiAnimators = nullptr;  // interface animators the pause carries
};

// The decorated planet under the character on the home screen.
PlanetDecoSystem* BuildHomePlanet(GameObject* world);
// The decoration panel, the draw and the album under `canvas`, with their two home buttons.
void BuildDecoPanels(GameObject* canvas, GameObject* world, const HomeParts& home, const DecoPanelLinks& links);
void BuildCollectPanels(GameObject* root, const HomeParts& home, const DecoPanelLinks& links);

}  // namespace ob
