#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

namespace ob::test {
namespace {

// A vertical list: a 400 x 600 viewport with 1800 high content anchored at its top.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = MakeImage("Scroll View", canvas->gameObject(), {400, 600});
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = RectTransform::Create("Content", view->gameObject());
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1800});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        Step();
    }
    // Drags from the view's centre by `dy` screen pixels over `frames` frames, then lets go.
    void Drag(float dy, int frames, bool release = true) {
        const Vec2 start = Screen({0, 0});
        Down(start);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Move({start.x, start.y + dy * static_cast<float>(i) / static_cast<float>(frames)});
            Step();
        }
        if (release) {
            Up({start.x, start.y + dy});
            Step();
        }
    }
    float Y() { return content->anchoredPosition().y; }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DragMovesTheContentWithTheFinger) {
    Drag(100, 5, false);  // 100 screen pixels up = 200 reference pixels
    // The drag begins at the first move past the threshold (20 pixels); from there it follows.
    EXPECT_NEAR(Y(), 160, 0.5f);
    EXPECT_TRUE(scroll->isDragging());
}

TEST_F(ScrollRectTest, InertiaKeepsMovingAndSlowsDown) {
    Drag(100, 4);
    const float released = Y();
    const float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 100);
    Step(3);
    const float later = Y();
    EXPECT_GT(later, released);
    EXPECT_LT(scroll->velocity().y, v0);
    Step(300);
    EXPECT_EQ(scroll->velocity().y, 0);
    // It stopped inside the range: 0..1200 (content 1800 in a 600 view).
    EXPECT_GE(Y(), 0);
    EXPECT_LE(Y(), 1200 + 0.5f);
}

TEST_F(ScrollRectTest, ElasticPullsBackPastTheEnds) {
    Drag(-100, 5);  // pulled down past the top
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -200);  // rubber band: less than the finger moved
    Step(60);
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag(-100, 5);
    EXPECT_NEAR(Y(), 0, 0.01f);
    scroll->SetVerticalNormalizedPosition(0);  // the bottom end
    Step();
    EXPECT_NEAR(Y(), 1200, 0.5f);
    Drag(400, 4);
    Step(120);
    EXPECT_NEAR(Y(), 1200, 0.5f);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromBottomToTop) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // showing the top
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 600, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // Content shorter than the view: nothing to scroll, it rests.
    content->SetSizeDelta({0, 300});
    content->SetAnchoredPosition({0, 0});
    Step(30);
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, StopMovementEndsInertia) {
    Drag(100, 4);
    scroll->StopMovement();
    const float y = Y();
    Step(10);
    EXPECT_NEAR(Y(), y, 0.01f);
}

TEST_F(ScrollRectTest, EntriesClickOnATapButNotWhenTheListIsDragged) {
    Image* entry = MakeImage("Entry", content->gameObject(), {300, 200});
    RectTransform* rt = entry->rectTransform();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition({0, -300});  // the view's centre row while the list is at the top
    int clicks = 0;
    entry->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    Step();
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    Drag(60, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(Y(), 50);
}

TEST_F(ScrollRectTest, HorizontalListsScrollSideways) {
    scroll->horizontal = true;
    scroll->vertical = false;
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({1600, 0});
    content->SetAnchoredPosition({0, 0});
    Step();
    const Vec2 start = Screen({0, 0});
    Down(start);
    Step();
    for (int i = 1; i <= 4; ++i) {
        Move({start.x - 25.0f * i, start.y + 40.0f * i});  // the vertical part is ignored
        Step();
    }
    EXPECT_NEAR(content->anchoredPosition().x, -150, 0.5f);  // 100 screen px past the 25 px threshold step
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
    Up({start.x - 100, start.y});
    Step(200);
    EXPECT_LE(content->anchoredPosition().x, 0.5f);
    EXPECT_GE(content->anchoredPosition().x, -1200.5f);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0);
}

}  // namespace
}  // namespace ob::test
