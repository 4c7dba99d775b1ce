#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/SpriteMask.h"

namespace ob::test {
namespace {

// A picture of w x h whose columns [from, to) are opaque and the rest clear.
SpritePtr ColumnsSprite(int w, int h, int from, int to, float alpha = 1) {
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = from; x < to; ++x) tex->SetPixel(x, y, {1, 1, 1, alpha});
    return Sprite::FromTexture(tex);
}

SpriteMask* AddMask(GameObject* parent, SpritePtr sprite, int back, int front) {
    GameObject* o = GameObject::Create("Mask", parent);
    auto* m = o->AddComponent<SpriteMask>(std::move(sprite));
    m->isCustomRangeActive = true;
    m->backSortingOrder = back;
    m->frontSortingOrder = front;
    return m;
}

// A planet split in two: each half shows the whole planet picture, limited by its own broken-half
// mask, whose sorting range holds only that half. 300 x 100 screen, origin at (150, 50).
TEST(SpriteMask, SplitPlanetHalvesShowOnlyThroughTheirOwnMasks) {
    RenderWorld w(300, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    auto* left = w.AddSprite("Planet/Left", RenderWorld::SolidSprite(100, 100, Color::Red()), {-0.1f, 0, 0}, 1);
    left->maskInteraction = MaskInteraction::VisibleInsideMask;
    AddMask(left->gameObject(), ColumnsSprite(100, 100, 0, 50), 0, 1);
    auto* right = w.AddSprite("Planet/Right", RenderWorld::SolidSprite(100, 100, Color::Blue()), {0.1f, 0, 0}, 3);
    right->maskInteraction = MaskInteraction::VisibleInsideMask;
    AddMask(right->gameObject(), ColumnsSprite(100, 100, 50, 100), 2, 3);
    w.Frame();

    // Left half: world x in [-0.6, -0.1); right half: [0.1, 0.6); the crack gap between is empty.
    struct Probe {
        float worldX;
        Color c;
    };
    const Probe probes[] = {
        {-0.55f, Color::Red()},   {-0.3f, Color::Red()},  // the right picture covers -0.3 but not its mask
        {-0.05f, Color::Black()}, {0.0f, Color::Black()}, {0.05f, Color::Black()},
        {0.3f, Color::Blue()},    {0.55f, Color::Blue()}, {0.65f, Color::Black()},
    };
    for (const Probe& p : probes) {
        const int x = 150 + static_cast<int>(p.worldX * 100);
        EXPECT_TRUE(Near(w.At(x, 50), p.c)) << p.worldX;
    }

    // Without ranges every mask acts on both halves: blue now shows over red at -0.3.
    for (SpriteMask* m : {left->GetComponentInChildren<SpriteMask>(), right->GetComponentInChildren<SpriteMask>()})
        m->isCustomRangeActive = false;
    w.Frame();
    EXPECT_TRUE(Near(w.At(120, 50), Color::Blue()));
    EXPECT_TRUE(Near(w.At(150, 50), Color::Black()));
}

TEST(SpriteMask, InsideOutsideCutoffAndMaskLessCases) {
    RenderWorld w(300, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    // A mask over world x [-1.5, 0) only.
    GameObject* maskObject = GameObject::Create("Mask");
    maskObject->transform().localPosition = {-0.75f, 0, 0};
    maskObject->AddComponent<SpriteMask>(ColumnsSprite(150, 100, 0, 150));
    // A faint mask (alpha 0.1, below the 0.2 cutoff) over x [0, 1.5).
    GameObject* faint = GameObject::Create("Faint");
    faint->transform().localPosition = {0.75f, 0, 0};
    faint->AddComponent<SpriteMask>(ColumnsSprite(150, 100, 0, 150, 0.1f));

    auto* inside = w.AddSprite("Inside", RenderWorld::SolidSprite(300, 40, Color::Green()), {0, 0.25f, 0});
    inside->maskInteraction = MaskInteraction::VisibleInsideMask;
    auto* outside = w.AddSprite("Outside", RenderWorld::SolidSprite(300, 40, Color::White()), {0, -0.25f, 0});
    outside->maskInteraction = MaskInteraction::VisibleOutsideMask;
    w.Frame();
    EXPECT_TRUE(Near(w.At(75, 75), Color::Green()));
    EXPECT_TRUE(Near(w.At(225, 75), Color::Black()));  // the faint mask does not count
    EXPECT_TRUE(Near(w.At(75, 25), Color::Black()));
    EXPECT_TRUE(Near(w.At(225, 25), Color::White()));

    // With no mask at all: "inside" shows nothing, "outside" shows everything.
    maskObject->SetActive(false);
    faint->SetActive(false);
    w.Frame();
    EXPECT_TRUE(Near(w.At(75, 75), Color::Black()));
    EXPECT_TRUE(Near(w.At(75, 25), Color::White()));
}

TEST(SpriteMask, RangeIsAfterBackAndUpToFront) {
    SpriteMask m;
    m.isCustomRangeActive = true;
    m.backSortingLayer = 0;
    m.backSortingOrder = 2;
    m.frontSortingLayer = 1;
    m.frontSortingOrder = 0;
    struct Case {
        int layer, order;
        bool affected;
    };
    const Case cases[] = {{0, 2, false}, {0, 3, true},  {0, 30000, true}, {1, -5, true},
                          {1, 0, true},  {1, 1, false}, {-1, 50, false},  {2, -9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(m.AffectsSortingPosition(c.layer, c.order), c.affected) << c.layer << "/" << c.order;
    m.isCustomRangeActive = false;
    EXPECT_TRUE(m.AffectsSortingPosition(-100, 100));
}

}  // namespace
}  // namespace ob::test
