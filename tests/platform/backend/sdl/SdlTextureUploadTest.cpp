// The window's copies of pictures from files: uploaded once, the decoded pixels then freed; idle
// copies past the budget freed too, and uploaded again (from the file) when next drawn, with the
// same picture on screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/backend/sdl/SdlDrawListRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

class SdlTextureUpload : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer) GTEST_SKIP() << "no SDL renderer: " << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::remove_all(dir);
    }
    // A frame of the 64 x 32 screen with `tex` drawn over its left half (or nothing), read back.
    std::vector<uint8_t> Frame(SdlDrawListRenderer& draw, const TexturePtr& tex) {
        DrawList list;
        list.Begin(64, 32, Color::Black());
        if (tex) list.AddQuad(tex, {0, 0, 32, 32}, Affine2::TRS({0, 0}, 0, {32, 32}), Color::White(), DrawKey{});
        const SDL_Rect viewport{0, 0, 64, 32};
        draw.Draw(list, viewport);
        std::vector<uint8_t> pixels(64 * 32 * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 64 * 4);
        return pixels;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path dir = test::MakeTempDir("ob-sdl-upload");
};

TEST_F(SdlTextureUpload, CopiesFromFilesFreeTheirPixelsAndComeBackAfterAnIdleEviction) {
    auto source = Texture::Create(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) source->SetPixel(x, y, Color::FromBytes(x * 8, y * 8, 128, 255));
    ASSERT_TRUE(source->SavePng(dir / "p.png"));
    TexturePtr tex = Texture::OpenPng(dir / "p.png");
    ASSERT_TRUE(tex);
    TexturePtr made = Texture::Create(32, 32, Color::Green());

    SdlDrawListRenderer draw(renderer);
    const std::vector<uint8_t> first = Frame(draw, tex);
    EXPECT_EQ(draw.uploads(), 1u);
    EXPECT_FALSE(tex->pixelsResident()) << "the SDL texture holds the picture";
    Frame(draw, made);
    EXPECT_TRUE(made->pixelsResident()) << "a picture made by code keeps its pixels";

    draw.uploadBudgetBytes = 0;
    for (uint64_t f = 0; f < SdlDrawListRenderer::kIdleFrames + 40; ++f) Frame(draw, nullptr);
    EXPECT_EQ(draw.evictions(), 1u) << "only the copy of the picture from a file is freed";

    EXPECT_EQ(Frame(draw, tex), first);
    EXPECT_EQ(draw.uploads(), 3u);
    EXPECT_FALSE(tex->pixelsResident());
}

}  // namespace
}  // namespace ob
