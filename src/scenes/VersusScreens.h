// The versus mode's part of the game scene: the network controller, the matching panel, the
// opponent's view (a second world on its own layer, drawn by its camera into a texture that the
// interface shows beside the player's own game) and the versus result, wired to the home screen's
// versus button and to the solo cycle's versus hooks.
#pragma once

namespace ob {

class AnimatorStorage;
class GameController;
class GameObject;
class GameScene;
class GameShowController;
class MultyController;
class MultyGameOverPanel;
class MultyLinkPanel;
class NetworkController;
class PlanetController;
struct HomeParts;
struct WorldParts;

// The layer of the versus view's world: only its own camera draws it.
inline constexpr int kVersusLayer = 8;

struct VersusParts {
    NetworkController* network = nullptr;
    MultyLinkPanel* linkPanel = nullptr;
    MultyController* view = nullptr;
    MultyGameOverPanel* result = nullptr;
};

struct VersusWiring {
    GameObject* canvas = nullptr;
    GameObject* controllers = nullptr;
    const HomeParts* home = nullptr;
    WorldParts* world = nullptr;  // the player's own world (its camera stops drawing the view's layer)
    GameScene* scene = nullptr;
    GameController* round = nullptr;
    GameShowController* cycle = nullptr;
    AnimatorStorage* animators = nullptr;
};

VersusParts BuildVersus(const VersusWiring& w);

}  // namespace ob
