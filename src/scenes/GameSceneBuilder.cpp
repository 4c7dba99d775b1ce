// The game scene: the world, the canvas with the home screen, the game's interface and the
// panels, and the controllers that run them, wired together. This is the one place that knows
// which object talks to which. The scene is made over nine frames while the screen before it keeps
// running (the loading bar, or the game that is left), each part a few milliseconds; the last
// parts make the pictures and letters its first frame shows ready, so the frame that switches it
// in only wakes it and draws it.
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/AnimatorController.h"
#include "frame/AnimatorStorage.h"
#include "frame/LocalizeController.h"
#include "frame/ResourceController.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/QuestController.h"
#include "scenes/DecoPanels.h"
#include "scenes/HomePanels.h"
#include "scenes/PointerTrigger.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneWarmUp.h"
#include "scenes/ScreenPointFollower.h"
#include "scenes/UiAnimations.h"
#include "scenes/UiKit.h"
#include "scenes/VersusScreens.h"
#include "solo/BackgroundController.h"
#include "solo/CameraController.h"
#include "solo/GameController.h"
#include "solo/GameOverPanel.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/InGamePausePanel.h"
#include "solo/InputController.h"
#include "solo/Particle.h"
#include "solo/PatternGauge.h"
#include "solo/PlanetController.h"
#include "solo/PlayerScript.h"
#include "solo/StageProgress.h"

namespace ob {

namespace {

// The orthographic size of the home view, at which world effects have their authored size.
constexpr float kHomeCameraSize = 4.8f;

// Texts whose letters are made ready per frame of the build.
constexpr size_t kLettersPerFrame = 16;

// The burst of a correctly pressed block: sparks in the block's colour (set when played).
GameObject* BuildPatternParticle(GameObject* parent) {
    // Active but idle (it never plays itself): the round's copies are made active from it.
    GameObject* o = GameObject::Create("PatternParticle", parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->duration = 0.7f;
    ps->bursts.push_back(ParticleBurst{0, 18, 1, 0.01f});
    ps->shape = ParticleShape::Circle;
    ps->radius = 0.15f;
    ps->startLifetime = FloatRange(0.3f, 0.65f);
    ps->startSpeed = FloatRange(1.2f, 3.2f);
    ps->startSize = FloatRange(0.3f, 0.6f);
    ps->startRotation = FloatRange(0, 360);
    ps->gravityModifier = 0.15f;
    ps->sizeOverLifetimeEnd = 0.3f;
    ps->SetAlphaFade();
    ps->sprite = ui::Art("Effects", "StarParticle");
    ps->sortingOrder = 70;
    ps->timeLine = TimeLine::Object;  // a pause holds the sparks in the air
    auto* particle = o->AddComponent<Particle>();
    particle->particle = ps;
    return o;
}

std::vector<RuntimeAnimatorControllerPtr> CharacterControllers() {
    std::vector<RuntimeAnimatorControllerPtr> list;
    for (const CharacterData* c : DataController::Instance()->AllCharacterDatas())
        if (auto rac = ResourceController::Instance()->GetAnimatorControllerForKey("Animations/" + c->key + "Animator"))
            list.push_back(rac);
    return list;
}

}  // namespace

SceneBuild BuildGameScene(Scene& scene, SceneSettings) {
    // The loading scene made the services; a scene loaded on its own (tests, tools) makes them here.
    DataController::Instance();
    TimeController::Instance();
    QuestController::Instance();
    if (!LocalizeController::Instance()->IsRead()) LocalizeController::Instance()->ReadLocalizeData();

    WorldParts world = BuildWorld();

    // Controllers. GameScene sizes the main camera when it is added, so the world comes first.
    GameObject* controllers = GameObject::Create("GameScene");
    auto* gameScene = controllers->AddComponent<GameScene>();
    auto* round = controllers->AddComponent<GameController>();
    auto* cycle = controllers->AddComponent<GameShowController>();
    auto* input = controllers->AddComponent<InputController>();
    auto* animators = controllers->AddComponent<AnimatorController>();
    auto* storage = controllers->AddComponent<AnimatorStorage>();
    storage->SetAnimatorControllerList(CharacterControllers());
    auto* speed = controllers->AddComponent<SpeedController>();

    GameObject* soundObject = GameObject::Create("SoundController");
    auto* music = GameObject::Create("BGMPlayer", soundObject)->AddComponent<AudioSource>();
    auto* sound = soundObject->AddComponent<SoundController>();
    sound->SetBGMPlayer(music);
    co_await SceneBuild::NextFrame();

    // The interface.
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    HomeParts home = BuildHome(canvasObject);
    BuildHomePanels(canvasObject, home, gameScene);
    co_await SceneBuild::NextFrame();
    HudParts hud = BuildHud(canvasObject);
    // The versus view sits over the game's interface and under the panels.
    BuildVersus({canvasObject, controllers, &home, &world, gameScene, round, cycle, storage});
    PanelParts panels = BuildPanels(canvasObject);
    RandomDrawPanel* drawChooser = BuildCharacterPanels(canvasObject, home, {gameScene, world.player, storage});
    co_await SceneBuild::NextFrame();
    std::vector<Animator*> decoAnimators;
    BuildDecoPanels(canvasObject, world.world, home,
                    {gameScene, BuildHomePlanet(world.world), drawChooser, &decoAnimators});
    BindTextTranslation(canvasObject);
    ui::AddImage(ui::Stretch(canvasObject, "SwitchFlash"), ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0));
    auto* uiAnimator = canvasObject->AddComponent<Animator>(UiAnimations::HomeToGame("Home", "Game", "SwitchFlash"));

    // The bursts play where the column's blocks drop out of view, converted into the world.
    GameObject* bursts = GameObject::Create("PatternBursts", world.world);
    auto* follower = bursts->AddComponent<ScreenPointFollower>();
    follower->target = hud.patternGauge->gameObject()->GetComponent<RectTransform>();
    follower->localPoint = {0, -hud.patternGauge->_patternInterval * 0.5f};
    follower->referenceSize = kHomeCameraSize;
    GameObject* particleTemplate = BuildPatternParticle(world.world);
    // The two tracks are long files: the home one is read in a frame of its own, the game one
    // by the wiring in the next.
    co_await SceneBuild::NextFrame();
    (void)ui::Music("BgmHome");
    co_await SceneBuild::NextFrame();

    // --- the game scene's controller ---
    gameScene->_cameraController = world.cameraController;
    gameScene->_planetController = world.planets;
    gameScene->_backgroundController = world.background;
    gameScene->_gameController = round;
    gameScene->_speedController = speed;
    gameScene->_gameShowController = cycle;
    gameScene->_player = world.player;
    gameScene->_runtimeAnimatorStorage = storage;
    gameScene->_uiAnimator = uiAnimator;
    gameScene->_quitMessageObject = panels.quitMessage;
    gameScene->_scoreText = hud.scoreText;
    gameScene->_currentGoldText = home.goldText;
    gameScene->_pausePanel = panels.pausePanel;
    gameScene->_gameOverPanel = panels.gameOverPanel;
    gameScene->_gameOverTextPanel = panels.gameOverCaption;
    // Two home tracks and three game tracks are asked for; the baker makes one of each.
    gameScene->_lobbySound1 = gameScene->_lobbySound2 = ui::Music("BgmHome");
    gameScene->_ingameSound1 = gameScene->_ingameSound2 = gameScene->_ingameSound3 = ui::Music("BgmGame");
    gameScene->_buttonEffectClip = ui::Sound("SfxClick");
    gameScene->_touchToSkipAnimPanel = home.skipPanel;
    gameScene->_gameStartButton = home.startButton->gameObject();
    for (Button* b : {home.questButton, home.achievementButton, home.rankingButton, home.shopButton, home.optionButton,
                      home.characterSelectButton, home.randomDrawButton})
        if (b) gameScene->_homeButtonObjects.push_back(b->gameObject());

    // --- the round ---
    round->_gameShowController = cycle;
    round->_speedController = speed;
    round->_uiAnimator = hud.patternAnimator;
    round->_timeImage = hud.timeFill;
    round->_timeImageRed = hud.timeFillRed;
    round->_timeGreenImage = hud.timeFillGreen;
    round->_currentStageObject = hud.stageBanner;
    round->_currentStageText = hud.stageText;
    round->_patternGauge = hud.patternGauge;
    round->_warringAnimator = hud.warningFlashAnimator;
    round->_buttonLightImageArray = {hud.lights[0], hud.lights[1]};
    round->_buttonLightSpriteArray = {ui::Art("Game", "ButtonLightIdle"), ui::Art("Game", "ButtonLightRed"),
                                      ui::Art("Game", "ButtonLightBlue")};
    round->_comboNumCreater = hud.combo;
    round->_touchImageArray = {hud.redButton, hud.blueButton};
    round->_redButtonSpriteArray = {ui::Art("Game", "PatternButtonRed"), ui::Art("Game", "PatternButtonRedPressed")};
    round->_blueButtonSpriteArray = {ui::Art("Game", "PatternButtonBlue"), ui::Art("Game", "PatternButtonBluePressed")};
    round->_failWarningAnimator = hud.gaugeWarningAnimator;
    round->_patternParticle = particleTemplate;
    round->_particleParent = bursts;
    round->_successSound = ui::Sound("SfxCorrect");
    round->_failSound = ui::Sound("SfxWrong");
    hud.patternGauge->_gameController = round;
    hud.patternGauge->_patternBaseImageObject = hud.blockTemplate;

    // --- the cycle ---
    cycle->_cameraController = world.cameraController;
    cycle->_planetController = world.planets;
    cycle->_backgroundController = world.background;
    cycle->_gameController = round;
    cycle->_patternObject = hud.patternPanel;
    cycle->_player = world.player;
    cycle->_crackSuccessSound = ui::Sound("SfxCrack1");
    cycle->_crackPerpectSound = ui::Sound("SfxCrack2");
    cycle->_crackFailSound = ui::Sound("SfxCrack3");
    cycle->_getScoreText = hud.plusPointsText;
    cycle->_breakScoreText = hud.cyclePointsText;
    cycle->_scoreText = hud.scoreText;
    cycle->_scoreAnimator = hud.cyclePointsAnimator;
    cycle->_currentPlanetCountText = hud.planetCountText;
    cycle->_nextPlanetImage = hud.nextPlanetImage;
    cycle->_gameOverPanel = panels.gameOverPanel;
    cycle->_gameOverObject = panels.gameOverCaption;
    cycle->_breakScorePanel = panels.breakScorePanel;

    // --- the character's moments ---
    PlayerScript* player = world.player;
    player->OnFlyDownStartListener.Add([cycle] { cycle->SetPlayerZoomIn(); });
    player->OnFlyInEndListener.Add([cycle] {
        cycle->isAttackAnimReady = true;
        cycle->PlayPowerGauge();
    });
    player->OnOffSkipButtonListener.Add([gameScene](bool on) { gameScene->OnOffSkipButton(on); });

    // --- pause and speed ---
    speed->SetAnimatorController(animators);
    speed->SetSoundController(sound);
    speed->cameraObject = world.cameraRig;
    for (Animator* a : world.objectAnimators) animators->objectAnimatorList.emplace_back(a);
    for (Animator* a :
         {uiAnimator, hud.patternAnimator, hud.warningFlashAnimator, hud.gaugeWarningAnimator, hud.cyclePointsAnimator})
        animators->uiAnimatorList.emplace_back(a);
    for (Animator* a : home.uiAnimators) animators->uiAnimatorList.emplace_back(a);
    for (Animator* a : decoAnimators) animators->uiAnimatorList.emplace_back(a);

    // --- input ---
    input->_gameController = round;
    hud.redTrigger->onPointerDown.Add([input] { input->OnPatternButtonPointDown(0); });
    hud.redTrigger->onPointerUp.Add([input] { input->OnPatternButtonPointUp(0); });
    hud.blueTrigger->onPointerDown.Add([input] { input->OnPatternButtonPointDown(1); });
    hud.blueTrigger->onPointerUp.Add([input] { input->OnPatternButtonPointUp(1); });

    // --- buttons ---
    home.startButton->onClick.Add([gameScene] { gameScene->OnTouchStartButton(); });
    home.skipButton->onClick.Add([gameScene, player] {
        gameScene->PlayUIButtonSound();
        player->InitPlayerToHome();
        gameScene->OnOffSkipButton(false);
    });
    hud.pauseButton->onClick.Add([gameScene] {
        gameScene->PlayUIButtonSound();
        gameScene->OnTouchPauseButton();
    });

    InGamePausePanel* pause = panels.pausePanel;
    pause->_speedController = speed;
    pause->_gameScene = gameScene;
    // A panel closed by its own button leaves the back-key stack at once, as the other panels do,
    // so the next back key acts on what is under it.
    panels.pauseContinue->onClick.Add([pause, gameScene] {
        pause->OnTouchContinueButton();
        gameScene->TraceStackForPanelClose();
    });
    panels.pauseRetry->onClick.Add([pause, gameScene] {
        pause->OnTouchRetryButton();
        gameScene->TraceStackForPanelClose();
    });
    panels.pauseHome->onClick.Add([pause] { pause->OnTouchExitButton(); });

    GameOverPanel* over = panels.gameOverPanel;
    over->_gameScene = gameScene;
    panels.overRetry->onClick.Add([over] { over->OnTouchRetryButton(); });
    panels.overContinue->onClick.Add([over] { over->OnTouchContinueButton(); });
    panels.overClearAds->onClick.Add([over] { over->OnTouchClearAdButton(); });
    panels.overHome->onClick.Add([over] { over->OnTouchHomeButton(); });

    GameObject* quit = panels.quitMessage;
    panels.quitButton->onClick.Add([gameScene] { gameScene->OnTouchQuitButton(); });
    panels.quitCancel->onClick.Add([gameScene, quit] {
        gameScene->PlayUIButtonSound();
        quit->SetActive(false);
    });

    // What the first frame shows: its pictures decoded ahead and its letters drawn into their
    // atlases, a share per frame.
    co_await SceneBuild::NextFrame();
    scene_warm_up::AnnouncePictures(scene);
    scene_warm_up::TextWarmer letters(scene);
    letters.Step(kLettersPerFrame);
    while (!letters.done()) {
        co_await SceneBuild::NextFrame();
        letters.Step(kLettersPerFrame);
    }
    letters.AnnounceAtlases();

    // The player's name may be given while the scene is being made (a first start names the
    // player on the loading screen): it is read when the scene goes live.
    co_await SceneBuild::Activation();
    home.nicknameText->text = DataController::Instance()->playerData.nickName;
}

}  // namespace ob
