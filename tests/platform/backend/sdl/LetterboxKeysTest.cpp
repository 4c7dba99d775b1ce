/*
 * Checks the two conversions between SDL's window and the game: where the portrait picture lies in
 * the drawable and how window points land in it, and which KeyCode a scancode becomes. Both work
 * on plain numbers, so no window is opened. A Letterbox needs Update before its rectangle or its
 * mapping means anything.
 */
#include <gtest/gtest.h>

#include "platform/backend/sdl/Letterbox.h"
#include "platform/backend/sdl/SdlKeys.h"

namespace ob {
namespace {

TEST(Letterbox, FitsThePortraitScreenAndMapsWindowPoints) {
    struct Case {
        int dw, dh, ww, wh;
        int x, y, w, h;
    };
    // At 9:16 a drawable 960 high takes a picture 960 * 9 / 16 = 540 wide; in 1080 that leaves
    // bars of (1080 - 540) / 2 = 270. A 540 x 1200 drawable gets a 960 high picture with bars of
    // 120.
    const Case cases[] = {
        {540, 960, 540, 960, 0, 0, 540, 960},      // exact
        {1080, 960, 1080, 960, 270, 0, 540, 960},  // too wide: bars left and right
        {540, 1200, 540, 1200, 0, 120, 540, 960},  // too tall: bars above and below
        {1080, 1920, 540, 960, 0, 0, 1080, 1920},  // high-DPI: drawable twice the window
        {1, 1, 1, 1, 0, 0, 1, 1},                  // degenerate sizes stay usable
    };
    for (const Case& c : cases) {
        Letterbox box;
        box.Update(c.dw, c.dh, c.ww, c.wh, 9.0f / 16.0f);
        EXPECT_EQ(box.x(), c.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.y(), c.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.width(), c.w) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.height(), c.h) << c.dw << "x" << c.dh;
    }

    Letterbox hiDpi;
    hiDpi.Update(1080, 1920, 540, 960, 9.0f / 16.0f);
    EXPECT_EQ(hiDpi.WindowToScreen(270, 480), (Vec2{540, 960}));  // window centre, y flipped
    EXPECT_EQ(hiDpi.WindowToScreen(0, 960), (Vec2{0, 0}));        // bottom-left corner
    // Normalized points also count y downwards, so (1, 0) is the top right corner, which is the
    // full width and height on the screen.
    EXPECT_EQ(hiDpi.NormalizedToScreen(1, 0), (Vec2{1080, 1920}));

    Letterbox wide;
    wide.Update(1080, 960, 1080, 960, 9.0f / 16.0f);
    // Screen points start at the picture's corner, not the window's: the left bar's 270 is taken
    // off, so x = 270 becomes 0.
    EXPECT_EQ(wide.WindowToScreen(270, 960), (Vec2{0, 0}));
    EXPECT_FALSE(wide.Inside(wide.WindowToScreen(100, 500)));  // in the left bar
    EXPECT_TRUE(wide.Inside(wide.WindowToScreen(540, 500)));
    // 810 - 270 = 540 equals the picture's width, so the right edge itself is already outside,
    // while x = 100 gives -170 on the other side.
    EXPECT_FALSE(wide.Inside(wide.WindowToScreen(810, 500)));  // first pixel of the right bar
}

TEST(SdlKeys, PatternKeysBackKeysAndDigits) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    // The Back key of a phone and Escape share one KeyCode, and so the game handles them alike.
    // Digit 0 has its own row because SDL numbers it after 9, not before 1. A key without a
    // counterpart gives None.
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, KeyCode::Left},
        {SDL_SCANCODE_RIGHT, KeyCode::Right},
        {SDL_SCANCODE_A, KeyCode::A},
        {SDL_SCANCODE_D, KeyCode::D},
        {SDL_SCANCODE_F, KeyCode::F},
        {SDL_SCANCODE_J, KeyCode::J},
        {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_X, KeyCode::X},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
        {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
        {SDL_SCANCODE_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlKeys::FromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);
}

}  // namespace
}  // namespace ob
