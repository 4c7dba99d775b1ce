// Small scenes for the world-object tests: planet objects laid out as the game scene lays them
// out (two masked halves with their crack faces and boss auras, the main crack under the
// whole-planet mask, the explosion), a controller and storage over the generated art, and a camera.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/ResourceController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "solo/CustomSpriteMask.h"
#include "solo/PlanetController.h"
#include "solo/PlanetResourceStorage.h"
#include "solo/PlanetScript.h"
#include "support/TestDriver.h"

namespace ob::test {

inline SpriteRenderer* AddRenderer(GameObject* parent, const std::string& name, int order,
                                   MaskInteraction mask = MaskInteraction::None) {
    auto* r = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
    r->sortingOrder = order;
    r->maskInteraction = mask;
    return r;
}

inline CustomSpriteMask* AddMask(GameObject* parent, const std::string& name, int back, int front) {
    GameObject* o = GameObject::Create(name, parent);
    auto* mask = o->AddComponent<SpriteMask>();
    mask->isCustomRangeActive = true;
    mask->backSortingOrder = back;
    mask->frontSortingOrder = front;
    auto* custom = o->AddComponent<CustomSpriteMask>();
    custom->spriteMask = mask;
    return custom;
}

// One planet object of a size class for pictures of `picturePixel` (300, 600, 900). Its
// `spritePixel` is the class (600, 1200, 2700) and it is scaled so the planet's radius is
// gamePixel / 100 units: a planet risen to the cycle's collision height then touches the
// character's feet, and the camera's framing width (spritePixel x 2.2) shows it whole.
inline PlanetScript* BuildPlanetObject(GameObject* parent, int picturePixel, int gamePixel,
                                       PlanetController* controller, RuntimeAnimatorControllerPtr rac) {
    GameObject* root = GameObject::Create("Planet" + std::to_string(gamePixel), parent);
    const float scale = 2.0f * static_cast<float>(gamePixel) / static_cast<float>(picturePixel);
    root->transform().localScale = Vec3(scale, scale, 1);
    const int spritePixel = gamePixel;
    PlanetScript::Parts parts;
    parts.animator = root->AddComponent<Animator>(std::move(rac));
    constexpr auto inside = MaskInteraction::VisibleInsideMask;
    const float auraScale = static_cast<float>(picturePixel) / 614.0f;
    for (int side = 0; side < 2; ++side) {
        const int base = side == 0 ? 10 : 20;
        SpriteRenderer* half = AddRenderer(root, side == 0 ? "Left" : "Right", base, inside);
        SpriteRenderer* aura = AddRenderer(half->gameObject(), "Effect", side, MaskInteraction::None);
        aura->color.a = 0.6f;
        aura->transform().localScale = Vec3(auraScale, auraScale, 1);
        SpriteRenderer* cracked = AddRenderer(half->gameObject(), "Cracked", base + 1, inside);
        // Each half mask also reaches the main crack (order 15), so a crack that is not
        // followed by a split stays drawn once the whole-planet mask is gone.
        CustomSpriteMask* mask = side == 0 ? AddMask(half->gameObject(), "Mask", 9, 15)
                                           : AddMask(half->gameObject(), "Mask", 14, 21);
        (side == 0 ? parts.leftRenderer : parts.rightRenderer) = half;
        (side == 0 ? parts.leftEffectRenderer : parts.rightEffectRenderer) = aura;
        (side == 0 ? parts.leftCrackedEffectRenderer : parts.rightCrackedEffectRenderer) = cracked;
        (side == 0 ? parts.leftSpriteMask : parts.rightSpriteMask) = mask;
    }
    parts.mainCrackingEffectRenderer = AddRenderer(root, "MainCrack", 15, inside);
    parts.mainSpriteMask = AddMask(root, "MainMask", 14, 15);
    parts.explosionEffectRenderer = AddRenderer(root, "Explosion", 40);
    auto* planet = root->AddComponent<PlanetScript>();
    planet->spritePixel = spritePixel;
    planet->gamePixel = gamePixel;
    planet->SetParts(parts);
    planet->SetPlanetController(controller);
    return planet;
}

struct PlanetRig {
    GameObject* world = nullptr;
    PlanetController* controller = nullptr;
    PlanetResourceStorage* storage = nullptr;
    std::vector<PlanetScript*> planets;  // sizes 600, 1200, 2700
    Camera* camera = nullptr;
};

// The rig with the generated art and the shipped planet animation; the planet pictures of
// `keys` only (all of the table's when empty), since decoding every picture is slow.
inline PlanetRig BuildPlanetRig(std::vector<std::string> keys = {}) {
    PlanetRig rig;
    rig.world = GameObject::Create("World");
    rig.camera = GameObject::Create("Main Camera", rig.world)->AddComponent<Camera>();
    rig.camera->transform().localPosition = Vec3(0, 0, -10);
    rig.camera->backgroundColor = Color::FromBytes(12, 14, 34);
    rig.storage = rig.world->AddComponent<PlanetResourceStorage>();
    if (keys.empty())
        for (const PlanetData* p : DataController::Instance()->AllPlanetData()) keys.push_back(p->spriteKey);
    rig.storage->LoadGeneratedArt(keys);
    GameObject* planets = GameObject::Create("Planets", rig.world);
    rig.controller = planets->AddComponent<PlanetController>();
    rig.controller->SetPlanetResourceStorage(rig.storage);
    auto rac = ResourceController::Instance()->GetAnimatorControllerForKey("Animations/PlanetAnimator");
    EXPECT_TRUE(rac) << "the planet animation loads";
    const int sizes[3][2] = {{300, 600}, {600, 1200}, {900, 2700}};
    for (const auto& s : sizes) rig.planets.push_back(BuildPlanetObject(planets, s[0], s[1], rig.controller, rac));
    rig.controller->SetPlanetList(rig.planets);
    rig.controller->InitAllPlanet();
    return rig;
}

// An asset folder whose tables are the build's, with PlanetData.csv replaced by `planetCsv`.
inline std::filesystem::path AssetsWithPlanetTable(const std::string& planetCsv) {
    namespace fs = std::filesystem;
    fs::path src = BuildDir() / "assets";
    if (!fs::is_directory(src / "Datas")) src = SourceDir() / "assets";
    fs::path dir = MakeTempDir("ob-planets");
    fs::create_directories(dir / "Datas");
    for (const auto& e : fs::directory_iterator(src / "Datas")) fs::copy_file(e.path(), dir / "Datas" / e.path().filename());
    std::ofstream(dir / "Datas" / "PlanetData.csv", std::ios::binary | std::ios::trunc) << planetCsv;
    return dir;
}

}  // namespace ob::test
