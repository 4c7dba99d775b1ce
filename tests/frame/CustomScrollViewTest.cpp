/*
 * Checks that a reset in the middle of a flick stops the scrolling and returns the content to its
 * origin, and that the next frame does not set it moving again.
 */
#include "frame/CustomScrollView.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

TEST(CustomScrollView, ResetScrollStopsAndReturnsTheContent) {
    test::TestDriver d;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    RectTransform* view = RectTransform::Create("List", canvas->gameObject());
    view->SetSizeDelta({400, 600});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = RectTransform::Create("Content", view->gameObject());
    content->SetSizeDelta({400, 3000});
    scroll->content = content;
    scroll->horizontal = false;
    auto* list = view->gameObject()->AddComponent<CustomScrollView>();
    list->scrollRect = scroll;
    list->content = content;
    d.Step();

    // A flick, then a reset while it still moves.
    Input& in = d.engine().input();
    in.QueuePointer(PointerEvent{PointerPhase::Down, 1, {270, 480}});
    d.Step();
    // Three moves of 40 pixels, one per frame, end at y = 600, where the finger is then lifted, so
    // the release itself adds no jump.
    for (int i = 1; i <= 3; ++i) {
        in.QueuePointer(PointerEvent{PointerPhase::Move, 1, {270, 480.0f + 40 * i}});
        d.Step();
    }
    in.QueuePointer(PointerEvent{PointerPhase::Up, 1, {270, 600}});
    d.Step();
    // Without speed left over from the flick, the zero checks below would pass even if the reset
    // did nothing.
    ASSERT_NE(scroll->velocity().y, 0);
    list->ResetScroll();
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(content->transform().localPosition, (Vec3{0, 0, 0}));
    d.Step();
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace ob
