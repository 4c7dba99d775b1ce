// The game world: the camera rig (shaken) with the camera (moved and zoomed by the cycle), the
// backdrop and two layers of star tiles, one planet object per size class, and the player
// character with its effect trail and strike effect. Sorting orders, back to front: backdrop
// -100, stars -90/-80, planets 9..40, character trail 45, character 50, strike 60, bursts 70.
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/ResourceController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipBuilder.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/PlanetObject.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/BackgroundController.h"
#include "solo/CameraController.h"
#include "solo/CameraScaler.h"
#include "solo/CameraShaker.h"
#include "solo/CrashEffectScript.h"
#include "solo/CustomSpriteMask.h"
#include "solo/PlanetController.h"
#include "solo/PlanetResourceStorage.h"
#include "solo/PlanetScript.h"
#include "solo/PlayerScript.h"

namespace ob {

namespace {

// Three tiles of one star layer, stacked one tile apart (the controller keeps them so).
std::vector<GameObject*> StarLayer(GameObject* parent, const std::string& name, const SpritePtr& sprite, int order,
                                   float alpha) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer* r = AddRenderer(parent, name + std::to_string(i), order);
        r->sprite = sprite;
        r->color.a = alpha;
        r->transform().localPosition = Vec3(0, -10.24f * static_cast<float>(i), 0);
        tiles.push_back(r->gameObject());
    }
    return tiles;
}

// The trail behind the character: "Idle" a soft glow, "Fast" the long streak of a won round.
RuntimeAnimatorControllerPtr TrailController() {
    const SpritePtr idleSprite = ui::Art("Effects", "TrailIdle");
    const SpritePtr fastSprite = ui::Art("Effects", "TrailFast");
    auto idle = ClipBuilder("Idle")
                    .Loop()
                    .Length(0.6f)
                    .SpriteKey("", 0, idleSprite)
                    .Key("", AnimProperty::ColorA, 0, 0.55f)
                    .Key("", AnimProperty::ColorA, 0.3f, 0.8f)
                    .Key("", AnimProperty::ColorA, 0.6f, 0.55f)
                    .Key("", AnimProperty::ScaleY, 0, 1)
                    .Build();
    auto fast = ClipBuilder("Fast")
                    .Loop()
                    .Length(0.2f)
                    .SpriteKey("", 0, fastSprite)
                    .Key("", AnimProperty::ColorA, 0, 1)
                    .Key("", AnimProperty::ColorA, 0.1f, 0.8f)
                    .Key("", AnimProperty::ColorA, 0.2f, 1)
                    .Key("", AnimProperty::ScaleY, 0, 1.3f)
                    .Key("", AnimProperty::ScaleY, 0.1f, 1.5f)
                    .Key("", AnimProperty::ScaleY, 0.2f, 1.3f)
                    .Build();
    return ControllerBuilder("PlayerEffectAnimator").State("Idle", idle).State("Fast", fast).Build();
}

}  // namespace

WorldParts BuildWorld() {
    WorldParts w;
    ResourceController* rc = ResourceController::Instance();
    const ApplicationInfo& app = Engine::Get().app();
    w.world = GameObject::Create("World");

    // The rig is what shakes; the camera inside it is what the cycle zooms and slides.
    w.cameraRig = GameObject::Create("CameraRig", w.world);
    GameObject* camObject = GameObject::Create("Main Camera", w.cameraRig);
    camObject->tag = "MainCamera";
    camObject->transform().localPosition = Vec3(0, 0, -10);
    w.camera = camObject->AddComponent<Camera>();
    w.camera->backgroundColor = Color::FromBytes(14, 12, 40);
    w.camera->orthographicSize = CameraScaler::GetCameraSizeForHeight(static_cast<float>(app.screenHeight));

    // Backdrop and stars sit in the rig, so they stay with the view while planets move past.
    GameObject* bgObject = GameObject::Create("Background", w.cameraRig);
    bgObject->transform().localPosition = Vec3(0, 0, 10);
    auto* bgRenderer = bgObject->AddComponent<SpriteRenderer>(ui::Art("Background", "SpaceBackground"));
    bgRenderer->sortingOrder = -100;
    // The baked backdrop is portrait (5.4 x 9.6 units): keep its shape, a little larger than the view.
    const Vec2 bgScale{1.06f, 1.06f};
    bgObject->transform().localScale = Vec3(bgScale.x, bgScale.y, 1);
    GameObject* stars = GameObject::Create("Stars", w.cameraRig);
    // Three tiles cover about two tiles' height at every moment: 1.4 x covers the widest view.
    stars->transform().localScale = Vec3(1.4f, 1.4f, 1);
    const auto big = StarLayer(stars, "BigStar", ui::Art("Background", "StarTileBig"), -80, 0.9f);
    const auto small = StarLayer(stars, "SmallStar", ui::Art("Background", "StarTileSmall"), -90, 0.7f);
    w.background = w.world->AddComponent<BackgroundController>();
    w.background->backgroundRenderer = bgRenderer;
    w.background->SetStarObjects(stars, big[0], big[1], big[2], small[0], small[1], small[2]);

    w.cameraShaker = w.cameraRig->AddComponent<CameraShaker>();
    w.cameraShaker->camObject = w.cameraRig;
    w.cameraController = w.cameraRig->AddComponent<CameraController>();
    w.cameraController->targetCamera = w.camera;
    w.cameraController->SetBackgroundController(w.background);
    w.cameraController->SetCameraShaker(w.cameraShaker);
    w.cameraController->SetBackgroundOriginScale(bgScale);

    // Planets: one object per size class, over the storage of the generated art.
    GameObject* planets = GameObject::Create("Planets", w.world);
    auto* storage = planets->AddComponent<PlanetResourceStorage>();
    std::vector<std::string> keys;
    for (const PlanetData* p : DataController::Instance()->AllPlanetData()) keys.push_back(p->spriteKey);
    storage->LoadGeneratedArt(keys);
    w.planets = planets->AddComponent<PlanetController>();
    w.planets->SetPlanetResourceStorage(storage);
    auto planetRac = rc->GetAnimatorControllerForKey("Animations/PlanetAnimator");
    std::vector<PlanetScript*> planetList;
    const int sizes[3][2] = {{300, 600}, {600, 1200}, {900, 2700}};
    for (const auto& s : sizes) {
        PlanetScript* planet = BuildPlanetObject(planets, s[0], s[1], w.planets, planetRac);
        planet->gameObject()->SetActive(false);
        planetList.push_back(planet);
        w.objectAnimators.push_back(planet->animator());
    }
    w.planets->SetPlanetList(planetList);

    // The character: body animator on its own object (the controller is swapped per character).
    GameObject* playerObject = GameObject::Create("Player", w.world);
    playerObject->transform().localPosition = Vec3(0, -0.3f, 0);
    // A little larger than the sheet's 2.56 units, so the character holds its own beside a planet.
    playerObject->transform().localScale = Vec3(1.45f, 1.45f, 1);
    auto* body = playerObject->AddComponent<SpriteRenderer>();
    body->sortingOrder = 50;
    PlayerScript::Parts parts;
    parts.characterAnimator =
        playerObject->AddComponent<Animator>(rc->GetAnimatorControllerForKey("Animations/CatAnimator"));
    GameObject* trail = GameObject::Create("Effect", playerObject);
    trail->transform().localPosition = Vec3(0, 1.35f, 0);
    auto* trailRenderer = trail->AddComponent<SpriteRenderer>();
    trailRenderer->sortingOrder = 45;
    parts.effectAnimator = trail->AddComponent<Animator>(TrailController());
    // The strike lands where the planet meets the character's feet.
    GameObject* crash = GameObject::Create("CrashEffect", playerObject);
    crash->transform().localPosition = Vec3(0, -1.1f, 0);
    AddRenderer(crash, "Sprite", 60)->gameObject()->SetActive(false);
    parts.crashAttackEffect = crash->AddComponent<CrashEffectScript>();
    parts.crashAttackEffect->SetAnimator(
        crash->AddComponent<Animator>(rc->GetAnimatorControllerForKey("Animations/CrashEffectAnimator")));
    parts.backgroundController = w.background;
    parts.spinSound = ui::Sound("SfxSpin");
    parts.crashSound = ui::Sound("SfxCrash");
    parts.soundPlayer = playerObject->AddComponent<AudioSource>();
    w.player = playerObject->AddComponent<PlayerScript>();
    w.player->playerRenderer = body;
    w.player->SetParts(parts);
    w.objectAnimators.push_back(parts.characterAnimator);
    w.objectAnimators.push_back(parts.effectAnimator);
    w.objectAnimators.push_back(parts.crashAttackEffect->animator());
    return w;
}

}  // namespace ob
