// The builders of the two scenes (called by the engine once per load) and the parts the game
// scene's builder puts together: the world, the home screen, the game's interface and the panels.
// Each part builder makes its objects and hands back what the wiring needs.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneBuild.h"
#include "scenes/HomeLayout.h"
#include "scenes/SceneSettings.h"

namespace ob {

class Animator;
class AnimatorStorage;
class BackgroundController;
class BreakScorePanel;
class Button;
class Camera;
class CameraController;
class CameraShaker;
class ComboNumCreater;
class GameObject;
class GameScene;
class GameOverPanel;
class Image;
class InGamePausePanel;
class PatternGauge;
class PlanetController;
class PlayerScript;
class RandomDrawPanel;
class PointerTrigger;
class RectTransform;
class Scene;
class StageProgress;
class Text;

void BuildLoadingScene(Scene& scene, const SceneSettings& settings);
// Made over several frames of its load (SceneBuild).
SceneBuild BuildGameScene(Scene& scene, SceneSettings settings);

struct WorldParts {
    GameObject* world = nullptr;
    GameObject* cameraRig = nullptr;  // what the shakes move
    Camera* camera = nullptr;
    CameraController* cameraController = nullptr;
    CameraShaker* cameraShaker = nullptr;
    BackgroundController* background = nullptr;
    PlanetController* planets = nullptr;
    PlayerScript* player = nullptr;
    std::vector<Animator*> objectAnimators;  // paused with the game world
};
WorldParts BuildWorld();

struct HomeParts {
    GameObject* home = nullptr;
    Button* startButton = nullptr;
    Text* goldText = nullptr;
    Text* nicknameText = nullptr;
    GameObject* skipPanel = nullptr;
    Button* skipButton = nullptr;
    StageProgress* stageProgress = nullptr;
    // The round buttons that open the home panels (named after what they open).
    Button* questButton = nullptr;
    Button* achievementButton = nullptr;
    Button* rankingButton = nullptr;
    Button* characterSelectButton = nullptr;
    Button* randomDrawButton = nullptr;
    Button* shopButton = nullptr;
    Button* optionButton = nullptr;
    Button* versusButton = nullptr;
    std::vector<Animator*> uiAnimators;
};
HomeParts BuildHome(GameObject* canvas);
// A round home button at its slot (HomeLayout.h): the icon and, under it, the localized label.
Button* AddHomeButton(GameObject* home, const std::string& name, const home::Slot& slot, const std::string& iconKey,
                      const std::string& labelCode);
// The home buttons of the character screens (select and the draw chooser).
void BuildCharacterHomeButtons(HomeParts& home);

// The character screens over everything else, reached from the home buttons.
struct CharacterPanelLinks {
    GameScene* gameScene = nullptr;
    PlayerScript* player = nullptr;
    AnimatorStorage* animatorStorage = nullptr;
};
// Hands back the draw chooser, whose decoration button the decoration screens wire.
RandomDrawPanel* BuildCharacterPanels(GameObject* canvas, const HomeParts& home, const CharacterPanelLinks& links);

struct HudParts {
    GameObject* game = nullptr;
    Text* scoreText = nullptr;
    Text* plusPointsText = nullptr;
    Text* cyclePointsText = nullptr;
    Animator* cyclePointsAnimator = nullptr;
    Text* planetCountText = nullptr;
    Image* nextPlanetImage = nullptr;
    Image* timeFill = nullptr;
    Image* timeFillRed = nullptr;
    Image* timeFillGreen = nullptr;
    Animator* gaugeWarningAnimator = nullptr;
    GameObject* stageBanner = nullptr;
    Text* stageText = nullptr;
    GameObject* patternPanel = nullptr;
    Animator* patternAnimator = nullptr;
    PatternGauge* patternGauge = nullptr;
    GameObject* blockTemplate = nullptr;
    ComboNumCreater* combo = nullptr;
    Image* redButton = nullptr;
    Image* blueButton = nullptr;
    PointerTrigger* redTrigger = nullptr;
    PointerTrigger* blueTrigger = nullptr;
    std::array<Image*, 2> lights{};
    Button* pauseButton = nullptr;
    Animator* warningFlashAnimator = nullptr;
};
HudParts BuildHud(GameObject* canvas);

struct PanelParts {
    GameObject* panels = nullptr;
    InGamePausePanel* pausePanel = nullptr;
    Button* pauseContinue = nullptr;
    Button* pauseRetry = nullptr;
    Button* pauseHome = nullptr;
    GameOverPanel* gameOverPanel = nullptr;
    Button* overRetry = nullptr;
    Button* overContinue = nullptr;
    Button* overClearAds = nullptr;
    Button* overHome = nullptr;
    GameObject* quitMessage = nullptr;
    Button* quitButton = nullptr;
    Button* quitCancel = nullptr;
    GameObject* gameOverCaption = nullptr;
    BreakScorePanel* breakScorePanel = nullptr;
};
PanelParts BuildPanels(GameObject* canvas);

}  // namespace ob
