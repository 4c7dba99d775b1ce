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
#include "scenes/PlanetObject.h"
#include "solo/CustomSpriteMask.h"
#include "solo/PlanetController.h"
#include "solo/PlanetResourceStorage.h"
#include "solo/PlanetScript.h"
#include "support/TestDriver.h"

namespace ob::test {

using ob::AddMask;
using ob::AddRenderer;
using ob::BuildPlanetObject;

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
    for (const auto& e : fs::directory_iterator(src / "Datas"))
        fs::copy_file(e.path(), dir / "Datas" / e.path().filename());
    std::ofstream(dir / "Datas" / "PlanetData.csv", std::ios::binary | std::ios::trunc) << planetCsv;
    return dir;
}

}  // namespace ob::test
