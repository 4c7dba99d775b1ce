/*
 * Runs the frame-time overlay at a steady 30 frames per second, then checks its smoothed value,
 * its label layout and the pixels it draws.
 */
#include "frame/DebugScript.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Texture.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

TEST(DebugScript, SmoothsFrameTimeAndDrawsAWhiteLabelAtTheTopLeft) {
    test::TestDriver d;
    auto* overlay = GameObject::Create("Debug")->AddComponent<DebugScript>();
    EXPECT_EQ(overlay->gameObject()->scene(), &d.engine().persistentScene());
    // The value is smoothed over frames, so it needs many equal steps to settle within 1e-4 of
    // 1/30 s.
    d.Step(120);
    EXPECT_NEAR(overlay->deltaTime, 1.0f / 30.0f, 1e-4);
    EXPECT_EQ(overlay->Label(), "33.3 ms (30 fps)");
    const Rect r = overlay->LabelRect(540, 960);
    EXPECT_EQ(r.height, 19);
    // The rectangle's y counts from the bottom: 941 plus the height of 19 meets the top edge at
    // 960.
    EXPECT_EQ(r.y, 960 - 19);
    EXPECT_EQ(overlay->FontSize(960), 38);

    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    // Some white text pixels in the top band, none far below it.
    int whiteTop = 0, whiteBelow = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const auto p = frame.GetPixel(x, y);
            const bool white = p.r > 0.8f && p.g > 0.8f && p.b > 0.8f;
            if (!white) continue;
            (y < 60 ? whiteTop : whiteBelow)++;
        }
    EXPECT_GT(whiteTop, 50);
    EXPECT_EQ(whiteBelow, 0);
}

}  // namespace
}  // namespace ob
