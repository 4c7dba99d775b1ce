#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "RenderFixture.h"

namespace ob::test {
namespace {

TEST(RenderSystem, PassesRunAfterTheWorldInOrderAndCanBeRemoved) {
    RenderWorld w(100, 100);
    w.AddCamera(0.5f);
    w.AddSprite("Sprite", RenderWorld::SolidSprite(10, 10, Color::Red()), {0, 0, 0});
    std::vector<std::string> ran;
    size_t itemsBeforeFirstPass = 0;
    const int late = w.render.AddPass(10, [&](DrawList&) { ran.push_back("late"); });
    w.render.AddPass(-5, [&](DrawList& list) {
        ran.push_back("early");
        itemsBeforeFirstPass = list.size();
    });
    w.render.AddPass(10, [&](DrawList&) { ran.push_back("late2"); });
    w.driver.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late", "late2"}));
    EXPECT_EQ(itemsBeforeFirstPass, 2u);  // camera background and the sprite

    ran.clear();
    w.render.RemovePass(late);
    w.driver.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late2"}));
}

TEST(RenderSystem, EachCameraDrawsItsOwnViewInDepthOrder) {
    RenderWorld w(100, 100);
    Camera* back = w.AddCamera(0.5f, {0, 0}, Color::Blue());
    back->depth = 0;
    // A second camera on the right half, drawn after the first (higher depth), without clearing.
    GameObject* o = GameObject::Create("Right");
    o->transform().localPosition = {10, 0, -10};
    Camera* right = o->AddComponent<Camera>();
    right->depth = 1;
    right->orthographicSize = 0.5f;
    right->rect = {0.5f, 0, 0.5f, 1};
    right->clearWithBackground = false;
    w.AddSprite("Far", RenderWorld::SolidSprite(100, 100, Color::Green()), {10, 0, 0});
    w.Frame();
    EXPECT_TRUE(Near(w.At(25, 50), Color::Blue()));   // left: the first camera's background
    EXPECT_TRUE(Near(w.At(75, 50), Color::Green()));  // right: what the second camera sees
    EXPECT_TRUE(Near(w.At(55, 50), Color::Green()));
    EXPECT_TRUE(Near(w.At(45, 50), Color::Blue()));  // the sprite is clipped to that viewport
}

// The renderers drawn, in the list's order, are the ones a walk of the tree would find, after
// every kind of change to the tree; a frame without a change does not walk the tree again.
TEST(RenderSystem, KeptRendererListFollowsEveryChangeOfTheTree) {
    RenderWorld w(100, 100);
    w.AddCamera(5);
    std::map<const Texture*, std::string> names;
    auto add = [&](const std::string& name, GameObject* parent = nullptr) {
        SpriteRenderer* r = w.AddSprite(name, RenderWorld::SolidSprite(4, 4, Color::White()), {0, 0, 0}, 0, parent);
        names[r->sprite->texture.get()] = name;
        return r;
    };
    SpriteRenderer* a = add("A");
    SpriteRenderer* b = add("B");
    SpriteRenderer* c = add("C", a->gameObject());
    GameObject* empty = GameObject::Create("Empty");
    auto drawn = [&] {
        std::string out;
        const DrawList& list = w.render.drawList();
        for (uint32_t i : list.Sorted())
            if (auto it = names.find(list.items()[i].texture.get()); it != names.end()) out += it->second;
        return out;
    };
    SpritePtr kept;
    SpriteRenderer* d = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expected;
        bool walks;  // whether the tree needs walking again
    };
    const Case cases[] = {
        {"start", [] {}, "ACB", true},
        {"nothing changed", [] {}, "ACB", false},
        {"moved, recoloured",
         [&] {
             b->transform().localPosition = {1, 1, 0};
             b->color.a = 0.5f;
         },
         "ACB", false},
        {"sibling order", [&] { b->transform().SetAsFirstSibling(); }, "BAC", true},
        {"reparented", [&] { c->transform().SetParent(&empty->transform()); }, "BAC", true},
        {"reparented before", [&] { b->transform().SetParent(&empty->transform()); }, "ACB", true},
        {"child order", [&] { b->transform().SetAsFirstSibling(); }, "ABC", true},
        {"parent inactive", [&] { empty->SetActive(false); }, "A", true},
        {"parent active", [&] { empty->SetActive(true); }, "ABC", true},
        {"disabled", [&] { a->SetEnabled(false); }, "BC", true},
        {"enabled", [&] { a->SetEnabled(true); }, "ABC", true},
        {"sprite removed", [&] { kept = std::exchange(b->sprite, nullptr); }, "AC", false},
        {"sprite back", [&] { b->sprite = kept; }, "ABC", false},
        {"added", [&] { d = add("D", a->gameObject()); }, "ADBC", true},
        // A component goes at the end of the frame it is destroyed in, after that frame's drawing.
        {"component destroyed", [&] { GameObject::Destroy(d); }, "ADBC", false},
        {"component gone", [] {}, "ABC", true},
        {"kept across loads", [&] { GameObject::DontDestroyOnLoad(a->gameObject()); }, "BCA", true},
        {"object destroyed", [&] { GameObject::Destroy(a->gameObject()); }, "BC", true},
    };
    for (const Case& k : cases) {
        k.change();
        const uint64_t before = w.render.walks();
        w.driver.Step();
        EXPECT_EQ(drawn(), k.expected) << k.what;
        EXPECT_EQ(w.render.walks() > before, k.walks) << k.what;
    }
}

}  // namespace
}  // namespace ob::test
