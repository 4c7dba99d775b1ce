/*
 * Builds small canvas trees and compares the corners, bounds and centres of their rectangles with
 * positions worked out by hand. Sizes and offsets go in as reference pixels, while world results
 * come out in screen pixels with y running upward, so on the fixture's 540 x 960 screen a length
 * is halved on its way out. Several checks read a placement straight after a setter, with no Step
 * in between, so the getters must reflect the latest values without waiting for a frame.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace ob::test {
namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, RootCanvasCoversTheScreenInReferencePixels) {
    Canvas* c = MakeCanvas("Canvas");
    Step();
    // The reference height is 1920, so a 960 pixel high screen gives 960 / 1920 = 0.5, and the
    // width becomes 540 / 0.5 = 1080.
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    const Rect r = c->rectTransform()->rect();
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, 1920);
    const auto corners = c->rectTransform()->GetWorldCorners();
    ExpectNear(corners[0], {0, 0});
    // Corner 0 is the bottom left and corner 2 the one diagonally opposite, so these two pin down
    // the whole rectangle.
    ExpectNear(corners[2], {540, 960});

    // A wider screen keeps the height matched: the canvas gets wider in reference pixels.
    engine().app().screenWidth = 1200;
    engine().app().screenHeight = 1920;
    Step();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(c->rectTransform()->rect().width, 1200);
}

TEST_F(RectTransformTest, AnchorsPlaceAndStretchInTheParent) {
    Canvas* c = MakeCanvas("Canvas");
    GameObject* root = c->gameObject();
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect expectedScreen;  // x, y, w, h in screen pixels
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor plus the
    // anchored position. In the third case the span is 1080, so the width is 1080 - 80 = 1000
    // reference or 500 screen pixels, which leaves (540 - 500) / 2 = 20 on the left. In the second
    // the pivot lands at (10, 950) on screen, and a 50 pixel height below it gives y = 900.
    const Case cases[] = {
        // Centred 200 x 100.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {220, 455, 100, 50}},
        // Top-left corner, pivot at its own top-left, 20 in from both edges.
        {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {20, -20}, {10, 900, 100, 50}},
        // Full width band at the bottom, 100 high, inset 40 left and right.
        {{0, 0}, {1, 0}, {0.5f, 0}, {-80, 100}, {0, 0}, {20, 0, 500, 50}},
        // Stretched over everything with a 100 px margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-200, -200}, {0, 0}, {50, 50, 440, 860}},
    };
    for (const Case& k : cases) {
        RectTransform* rt = RectTransform::Create("R", root);
        rt->SetAnchorMin(k.anchorMin);
        rt->SetAnchorMax(k.anchorMax);
        rt->SetPivot(k.pivot);
        rt->SetSizeDelta(k.sizeDelta);
        rt->SetAnchoredPosition(k.anchored);
        const Rect b = rt->WorldBounds();
        EXPECT_NEAR(b.x, k.expectedScreen.x, 0.01f);
        EXPECT_NEAR(b.y, k.expectedScreen.y, 0.01f);
        EXPECT_NEAR(b.width, k.expectedScreen.width, 0.01f);
        EXPECT_NEAR(b.height, k.expectedScreen.height, 0.01f);
    }
}

TEST_F(RectTransformTest, AnchoredPositionSurvivesParentResizeAndAnchorChanges) {
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("Panel", c->gameObject(), {400, 400});
    RectTransform* child = RectTransform::Create("Child", panel->gameObject());
    child->SetAnchors({1, 1}, {1, 1});  // before any placement: anchored position stays 0
    child->SetSizeDelta({50, 50});
    ExpectNear(child->anchoredPosition(), {0, 0});
    // Half of the 400 x 400 panel is 200, so its top right corner is 200 right of and 200 above
    // the canvas centre.
    ExpectNear(child->WorldCenter(), Screen({200, 200}));

    child->SetAnchoredPosition({-25, -25});
    panel->SetSizeDelta({600, 400});  // the corner moves right by 100 reference pixels
    Step();
    ExpectNear(child->anchoredPosition(), {-25, -25});
    // Half the new width is 300, so the corner is at (300, 200), and the unchanged offset of -25
    // on both axes gives (275, 175).
    ExpectNear(child->WorldCenter(), Screen({275, 175}));

    // The Transform is the same placement: moving it moves the anchored position.
    child->transform().localPosition += Vec3{10, 0, 0};
    ExpectNear(child->anchoredPosition(), {-15, -25});
}

TEST_F(RectTransformTest, RotationAndScaleApplyToCornersAndHits) {
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* bar = MakeRect("Bar", c->gameObject(), {400, 40});
    bar->transform().localEulerAngles.z = 90;  // now a vertical bar
    Step();
    // The bar is 400 long and 40 thick. Upright it reaches 200 up but only 20 sideways, so 180
    // above the centre hits and 180 to the right misses.
    EXPECT_TRUE(bar->ContainsScreenPoint(Screen({0, 180})));
    EXPECT_FALSE(bar->ContainsScreenPoint(Screen({180, 0})));
    bar->transform().localEulerAngles.z = 0;
    // Half the length, 200, shrinks to 100 under the x scale, which puts the edge between the two
    // probes at 90 and 110.
    bar->transform().localScale = {0.5f, 1, 1};
    EXPECT_TRUE(bar->ContainsScreenPoint(Screen({90, 0})));
    EXPECT_FALSE(bar->ContainsScreenPoint(Screen({110, 0})));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlacement) {
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* a = MakeRect("A", c->gameObject(), {300, 300}, {-200, 0});
    RectTransform* b = MakeRect("B", c->gameObject(), {300, 300}, {200, 300});
    RectTransform* item = MakeRect("Item", a->gameObject(), {50, 50}, {10, 10});
    const Vec2 before = item->WorldCenter();
    // Passing true keeps the world placement, so the local one has to change. The item sits at
    // (-190, 10) from the canvas centre, which seen from B at (200, 300) is (-390, -290).
    item->transform().SetParent(&b->transform(), true);
    Step();
    ExpectNear(item->WorldCenter(), before);
}

TEST_F(RectTransformTest, CopiesOfATemplatePlaceChildrenLikeTheTemplate) {
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* tmpl = MakeRect("Template", c->gameObject(), {400, 160});
    tmpl->SetPivot({0.5f, 1});
    RectTransform* item = RectTransform::Create("Item", tmpl->gameObject());
    item->SetAnchorMin({0, 1});
    item->SetAnchorMax({1, 1});
    item->SetPivot({0.5f, 1});
    // With the anchors spanning the top edge, a width delta of 0 means exactly the parent's width,
    // here 400, and 80 is the plain height.
    item->SetSizeDelta({0, 80});
    tmpl->gameObject()->SetActive(false);  // a pool template: never laid out while hidden

    GameObject* copy = GameObject::Instantiate(*tmpl->gameObject(), c->gameObject());
    copy->SetActive(true);
    auto* copyItem = copy->transform().GetChild(0)->gameObject()->GetComponent<RectTransform>();
    ExpectNear(copyItem->anchoredPosition(), {0, 0});
    const Rect copyBounds = copy->GetComponent<RectTransform>()->WorldBounds();
    const Rect itemBounds = copyItem->WorldBounds();
    // Bounds start at the bottom, so the top edge is y plus height.
    EXPECT_NEAR(itemBounds.y + itemBounds.height, copyBounds.y + copyBounds.height, 0.01f);  // top-aligned
    EXPECT_NEAR(itemBounds.width, copyBounds.width, 0.01f);
    // Making and showing the copy must leave the template's own child where it was.
    ExpectNear(item->anchoredPosition(), {0, 0});
}

}  // namespace
}  // namespace ob::test
