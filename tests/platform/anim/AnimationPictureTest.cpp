// A drawn frame of the shipped character animation and a particle burst, through the render
// system: the sprites the clips pick and the particles' pooled renderers reach the draw list.
// The picture is written to the build tree (anim-screenshots/) for a look.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationLoader.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/core/GameObject.h"
#include "platform/io/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

TEST(AnimationPictureTest, CharacterSheetFramesAndParticlesAreDrawn) {
    test::TestDriver driver;
    const auto baked = test::BuildDir() / "assets";
    if (!std::filesystem::exists(baked / "Sprites" / "Characters" / "CatSheet.json"))
        GTEST_SKIP() << "no baked character sheets in " << baked;
    Resources::SetRoot(baked);

    // The sheets are read by the same rule the game's resource cache uses: "<sheet>#<frame>".
    std::map<std::string, SpritePtr> cache;
    AnimationClip::SetSpriteResolver([&](const std::string& ref) -> SpritePtr {
        if (auto it = cache.find(ref); it != cache.end()) return it->second;
        const size_t hash = ref.find('#');
        std::string text;
        if (hash == std::string::npos || !Resources::ReadText(ref.substr(0, hash), {".json"}, text)) return nullptr;
        auto doc = nlohmann::json::parse(text);
        auto texture = Texture::LoadPng(*Resources::Find(ref.substr(0, hash), {".png"}));
        for (const auto& f : doc["frames"]) {
            if (f["name"] != ref.substr(hash + 1)) continue;
            return cache[ref] = Sprite::Create(texture, Rect{f["x"], f["y"], f["w"], f["h"]},
                                               Vec2{f["pivotX"], f["pivotY"]}, 100, f["name"]);
        }
        return nullptr;
    });

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 4.8f;
    GameObject* cat = GameObject::Create("Cat");
    auto* body = cat->AddComponent<SpriteRenderer>();
    auto* animator = cat->AddComponent<Animator>(AnimationLoader::LoadController("Animations/CatAnimator"));
    animator->Play("Attack");
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().localPosition = Vec3(0, -2.5f, 0);
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::FromTexture(Texture::Create(16, 16, Color(1, 0.9f, 0.3f, 1)), "spark");
    ps->startSpeed = FloatRange(1, 3);
    ps->startLifetime = FloatRange(2);
    ps->shape = ParticleShape::Cone;
    ps->angle = 40;
    ps->sortingOrder = 5;
    ps->bursts = {{0, 24}};
    ps->Play();
    driver.Step(8);

    ASSERT_NE(body->sprite, nullptr);
    EXPECT_EQ(body->sprite->name, "Attack1");  // 0.27 s into the attack at 10 frames a second
    const DrawList& list = RenderSystem::Current()->drawList();
    int sparkItems = 0, catItems = 0;
    for (const auto& item : list.items()) {
        if (item.texture == ps->sprite->texture) ++sparkItems;
        if (item.texture == body->sprite->texture) ++catItems;
    }
    EXPECT_EQ(sparkItems, 24);
    EXPECT_EQ(catItems, 1);
    std::string error;
    EXPECT_TRUE(HeadlessScreenshot::Save(test::BuildDir() / "anim-screenshots" / "cat-attack-sparks.png", &error))
        << error;
    AnimationClip::SetSpriteResolver(nullptr);
}

}  // namespace
}  // namespace ob
