#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ob::test
