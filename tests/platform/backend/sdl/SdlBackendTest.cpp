#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/CpuFeatures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TextInputService.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// SDL's dummy video driver: windows and a software renderer without any display.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        backend.reset();
        engine.reset();
    }
    bool Open(SdlBackend::Options options = {}) {
        options.hidden = true;
        backend = std::make_unique<SdlBackend>(*engine, options);
        std::string error;
        if (!backend->Init(&error)) {
            reason = error;
            return false;
        }
        return true;
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void MouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(bool down, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlBackend> backend;
    std::string reason;
};

#define OPEN_OR_SKIP(...) \
    if (!Open(__VA_ARGS__)) GTEST_SKIP() << "no SDL video: " << reason

TEST_F(SdlBackendTest, MouseAndFingersArePointersInScreenPixels) {
    OPEN_OR_SKIP();
    EXPECT_EQ(engine->app().screenWidth, 540);
    EXPECT_EQ(engine->app().screenHeight, 960);
    MouseButton(true, 100, 100);
    MouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);  // the mouse copy of a touch: ignored
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 99, 0.25f, 0.75f);
    ASSERT_TRUE(backend->RunFrame());
    const auto& events = engine->input().pointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].pointerId, 0);
    EXPECT_EQ(events[0].position, (Vec2{100, 860}));
    EXPECT_EQ(events[1].pointerId, 1);
    EXPECT_EQ(events[1].position, (Vec2{270, 480}));
    EXPECT_EQ(events[2].pointerId, 2);
    EXPECT_EQ(events[2].position, (Vec2{135, 240}));
    EXPECT_EQ(engine->input().pointers().size(), 3u);

    // A lifted finger frees its id for the next one; the other finger keeps its own.
    Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 99, 0.3f, 0.75f);
    ASSERT_TRUE(backend->RunFrame());
    Finger(SDL_FINGERDOWN, 55, 0.1f, 0.1f);
    MouseButton(false, 120, 100);
    ASSERT_TRUE(backend->RunFrame());
    const auto& later = engine->input().pointerEvents();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].pointerId, 1);
    EXPECT_EQ(later[0].phase, PointerPhase::Down);
    EXPECT_EQ(later[1].pointerId, 0);
    EXPECT_EQ(later[1].phase, PointerPhase::Up);
    EXPECT_EQ(engine->input().pointers().size(), 2u);  // fingers 99 and 55
}

TEST_F(SdlBackendTest, KeysBackKeyAndText) {
    OPEN_OR_SKIP();
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    SDL_strlcpy(editing.edit.text, "하", sizeof editing.edit.text);
    Push(editing);
    ASSERT_TRUE(backend->RunFrame());
    ASSERT_TRUE(TextInputService::Current());
    EXPECT_EQ(TextInputService::Current()->CompositionText(), "하");
    EXPECT_EQ(engine->input().inputString(), "");  // composing is not typing yet
    Key(true, SDL_SCANCODE_LEFT);
    Key(true, SDL_SCANCODE_LEFT, true);  // held: no second press
    Key(true, SDL_SCANCODE_BACKSPACE);
    Key(true, SDL_SCANCODE_BACKSPACE, true);  // erasing repeats
    Key(true, SDL_SCANCODE_AC_BACK);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "한글", sizeof text.text.text);
    Push(text);
    ASSERT_TRUE(backend->RunFrame());
    const auto& keys = engine->input().keyEvents();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, KeyCode::Left);
    EXPECT_EQ(keys[1].key, KeyCode::Backspace);
    EXPECT_EQ(keys[2].key, KeyCode::Backspace);
    EXPECT_EQ(keys[3].key, KeyCode::Escape);
    EXPECT_TRUE(engine->input().GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(engine->input().inputString(), "한글");
    EXPECT_EQ(TextInputService::Current()->CompositionText(), "");
}

// Stops the loop on its third frame and notes its teardown.
class QuitAfterThree : public Copyable<QuitAfterThree> {
public:
    int* updates = nullptr;
    bool* destroyed = nullptr;

protected:
    void Update() override {
        if (++*updates == 3) Engine::Get().app().quitRequested = true;
    }
    void OnDestroy() override { *destroyed = true; }
};

TEST_F(SdlBackendTest, QuitEndsTheLoopAndTeardownFollows) {
    OPEN_OR_SKIP();
    int updates = 0;
    bool destroyed = false;
    auto* q = GameObject::Create("Quitter")->AddComponent<QuitAfterThree>();
    q->updates = &updates;
    q->destroyed = &destroyed;
    engine->app().targetFrameRate = 0;  // no waiting in tests
    backend->Run();
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(backend->frames(), 3u);
    EXPECT_FALSE(destroyed);
    backend.reset();
    engine.reset();
    EXPECT_TRUE(destroyed);

    // A window close request quits too.
    engine = std::make_unique<Engine>();
    OPEN_OR_SKIP();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(backend->RunFrame());
    EXPECT_TRUE(engine->app().quitRequested);
}

// The SDL geometry path (with masked items) against the software renderer. On the dummy driver
// masks are composed on the CPU; with a display (xvfb-run) and a GPU renderer, through render
// targets and blend modes.
// With `mover` (its side in pixels), a sprite on top of everything moves between frames: a small
// one is drawn anew only around it, over the kept picture of the frame before; a large one anew
// over the kept picture of the still items under it. Either way the frame must look the same.
void DrawSceneAndCompare(Engine& engine, SdlBackend& backend, int mover = 0) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().localPosition = {0, 0, -10};
    Camera* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 4.8f;
    cam->backgroundColor = Color::FromBytes(0, 0, 64);
    auto solid = [](int w, int h, Color c) { return Sprite::FromTexture(Texture::Create(w, h, c)); };
    GameObject::Create("Red")->AddComponent<SpriteRenderer>(solid(100, 100, Color::Red()));
    GameObject* half = GameObject::Create("Half");
    half->transform().localPosition = {0, -2, 0};
    auto* masked = half->AddComponent<SpriteRenderer>(solid(200, 100, Color::Green()));
    masked->maskInteraction = MaskInteraction::VisibleInsideMask;
    GameObject* maskObject = GameObject::Create("Mask", half);
    maskObject->transform().localPosition = {-0.5f, 0, 0};
    maskObject->AddComponent<SpriteMask>(solid(100, 100, Color::White()));
    GameObject* outside = GameObject::Create("Outside");
    outside->transform().localPosition = {0, 2, 0};
    auto* around = outside->AddComponent<SpriteRenderer>(solid(200, 100, Color(1, 1, 0, 0.5f)));
    around->maskInteraction = MaskInteraction::VisibleOutsideMask;
    GameObject* hole = GameObject::Create("Hole", outside);
    hole->transform().localPosition = {0.5f, 0, 0};
    hole->AddComponent<SpriteMask>(solid(100, 100, Color::White()));

    const auto dir = test::MakeTempDir("ob-sdl");
    engine.app().targetFrameRate = 0;
    if (mover) {
        GameObject* top = GameObject::Create("Mover");
        top->transform().localPosition = {-2, -3.5f, 0};
        auto* sprite = top->AddComponent<SpriteRenderer>(solid(mover, mover, Color::White()));
        sprite->sortingOrder = 100;
        ASSERT_TRUE(backend.RunFrame());
        ASSERT_TRUE(backend.RunFrame());
        EXPECT_EQ(backend.framesSkipped(), 1u) << "the second frame looks like the first";
        top->transform().localPosition = {-1.5f, -3.5f, 0};
    }
    std::shared_ptr<Texture> shot;
    if (mover) {
        // What the window shows after the partial redraw (SDL's software output keeps it).
        ASSERT_TRUE(backend.RunFrame());
        EXPECT_GT(backend.redrawnPixels(), 0u);
        if (mover < 100) EXPECT_LT(backend.redrawnPixels(), 540u * 960u / 10);
        else EXPECT_EQ(backend.redrawnPixels(), 540u * 960u);
        shot = std::make_shared<Texture>(540, 960);
        ASSERT_EQ(SDL_RenderReadPixels(backend.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels(),
                                       static_cast<int>(shot->stride())),
                  0);
        for (size_t i = 3; i < shot->stride() * 960; i += 4) shot->pixels()[i] = 255;
    } else {
        backend.RequestScreenshot(dir / "frame.png");
        ASSERT_TRUE(backend.RunFrame());
        ASSERT_TRUE(backend.lastScreenshotOk());
        shot = Texture::LoadPng(dir / "frame.png");
    }
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    Texture reference;
    SoftwareRenderer().Render(RenderSystem::Current()->drawList(), reference);

    // (x, y) from the bottom-left: red centre, masked half (shown, hidden), background,
    // the "outside" sprite (shown left, hidden in the hole on the right), where the mover is
    // and where it was.
    const int probes[][2] = {{270, 480}, {220, 280}, {320, 280}, {50, 50}, {230, 520},
                             {220, 680}, {320, 680}, {120, 130}, {70, 130}};
    for (const auto& p : probes) {
        const Color a = shot->GetPixel(p[0], 959 - p[1]), b = reference.GetPixel(p[0], 959 - p[1]);
        EXPECT_NEAR(a.r, b.r, 0.02f) << p[0] << "," << p[1];
        EXPECT_NEAR(a.g, b.g, 0.02f) << p[0] << "," << p[1];
        EXPECT_NEAR(a.b, b.b, 0.02f) << p[0] << "," << p[1];
    }
    EXPECT_GT(shot->GetPixel(220, 959 - 280).g, 0.9f);
    EXPECT_LT(shot->GetPixel(320, 959 - 280).g, 0.1f);
    EXPECT_GT(shot->GetPixel(220, 959 - 680).r, 0.45f);
    EXPECT_LT(shot->GetPixel(320, 959 - 680).r, 0.05f);
    if (mover) {
        EXPECT_GT(shot->GetPixel(120, 959 - 130).g, 0.9f);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SdlBackendTest, DrawnFrameMatchesTheSoftwareRenderer) {
    SdlBackend::Options options;
    options.cpuCompose = SdlBackend::Options::CpuCompose::Never;
    options.present = SurfacePresenter::Choice::Gpu;
    OPEN_OR_SKIP(options);
    DrawSceneAndCompare(*engine, *backend);
}

TEST_F(SdlBackendTest, AFrameDrawnOverTheKeptStillPictureMatchesTheSoftwareRenderer) {
    SdlBackend::Options options;
    options.cpuCompose = SdlBackend::Options::CpuCompose::Never;
    options.present = SurfacePresenter::Choice::Gpu;
    OPEN_OR_SKIP(options);
    DrawSceneAndCompare(*engine, *backend, 20);
}

TEST_F(SdlBackendTest, ALargeChangeDrawnOverTheStillItemsPictureMatchesTheSoftwareRenderer) {
    SdlBackend::Options options;
    options.cpuCompose = SdlBackend::Options::CpuCompose::Never;
    options.present = SurfacePresenter::Choice::Gpu;
    OPEN_OR_SKIP(options);
    DrawSceneAndCompare(*engine, *backend, 300);
}

TEST_F(SdlBackendTest, GpuMasksMatchTheSoftwareRenderer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run for the GPU path)";
    unsetenv("SDL_VIDEODRIVER");
    SdlBackend::Options options;
    options.cpuCompose = SdlBackend::Options::CpuCompose::Never;
    options.present = SurfacePresenter::Choice::Gpu;
    OPEN_OR_SKIP(options);
    if (!backend->gpuMasks()) GTEST_SKIP() << "renderer " << backend->rendererName() << " has no GPU masks";
    DrawSceneAndCompare(*engine, *backend);
}

// A few animated frames (a pulsing glow over a masked sprite, a sprite sliding across the mask's
// edge, a fading panel) drawn as changed areas over the kept picture, then the same frame drawn
// whole for a screenshot: the two pictures are the same, pixel for pixel.
// What the window shows now, RGBA with opaque alpha: read from the SDL renderer's output, or
// from the window surface when frames go there.
std::shared_ptr<Texture> WindowPicture(SdlBackend& backend) {
    if (backend.surfacePresent()) {
        SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
        if (!surface) return nullptr;
        auto picture = Texture::Create(surface->w, surface->h);
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, picture->pixels(), static_cast<int>(picture->stride()));
        for (size_t i = 3; i < picture->stride() * static_cast<size_t>(picture->height()); i += 4)
            picture->pixels()[i] = 255;
        return picture;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(backend.renderer(), &w, &h);
    auto picture = Texture::Create(w, h);
    SDL_RenderReadPixels(backend.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels(),
                         static_cast<int>(picture->stride()));
    for (size_t i = 3; i < picture->stride() * static_cast<size_t>(h); i += 4) picture->pixels()[i] = 255;
    return picture;
}

void AnimateAndCompareWithAFullRedraw(Engine& engine, SdlBackend& backend) {
    Engine* e = &engine;
    SdlBackend* b = &backend;
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->transform().localPosition = {0, 0, -10};
    Camera* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 4.8f;
    cam->backgroundColor = Color::FromBytes(10, 20, 40);
    auto solid = [](int w, int h, Color c) { return Sprite::FromTexture(Texture::Create(w, h, c)); };
    // A soft round glow: bilinear edges and partial alpha, where a seam would show.
    auto glowTexture = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            glowTexture->SetPixel(x, y, Color(1, 0.8f, 0.3f, std::max(0.0f, 1 - d)));
        }
    GameObject::Create("Back")->AddComponent<SpriteRenderer>(solid(400, 700, Color(0.2f, 0.4f, 0.6f)));
    // Still items under the moving ones, kept as a picture of their own.
    for (int i = 0; i < 4; ++i) {
        GameObject* star = GameObject::Create("Star");
        star->transform().localPosition = {-1.5f + i * 0.9f, 0.4f * i - 0.6f, 0};
        star->AddComponent<SpriteRenderer>(Sprite::FromTexture(glowTexture))->color = Color(0.6f, 0.9f, 1, 0.5f);
    }
    GameObject* half = GameObject::Create("Half");
    auto* masked = half->AddComponent<SpriteRenderer>(solid(240, 120, Color::Green()));
    masked->maskInteraction = MaskInteraction::VisibleInsideMask;
    GameObject* maskObject = GameObject::Create("Mask", half);
    maskObject->transform().localPosition = {-0.6f, 0, 0};
    maskObject->AddComponent<SpriteMask>(solid(120, 120, Color::White()));
    GameObject* glow = GameObject::Create("Glow");
    glow->transform().localPosition = {0.3f, 0.2f, 0};
    auto* glowSprite = glow->AddComponent<SpriteRenderer>(Sprite::FromTexture(glowTexture));
    glowSprite->sortingOrder = 5;
    GameObject* slider = GameObject::Create("Slider");
    auto* slide = slider->AddComponent<SpriteRenderer>(solid(30, 30, Color(1, 0, 1, 0.7f)));
    slide->maskInteraction = MaskInteraction::VisibleInsideMask;
    slide->sortingOrder = 6;
    GameObject* panel = GameObject::Create("Panel");
    panel->transform().localPosition = {1.2f, -2.5f, 0};
    auto* panelSprite = panel->AddComponent<SpriteRenderer>(solid(150, 80, Color::White()));
    panelSprite->sortingOrder = 7;

    e->app().targetFrameRate = 0;
    ASSERT_TRUE(b->RunFrame());
    // Enough frames for the still items under the moving ones to be kept as a picture of their own.
    for (int frame = 1; frame <= 12; ++frame) {
        glow->transform().localScale = {1 + 0.1f * frame, 1 + 0.1f * frame, 1};
        glowSprite->color.a = 0.4f + 0.05f * frame;
        slider->transform().localPosition = {-1.4f + 0.2f * frame, 0.06f * frame, 0};
        panelSprite->color = Color(1, 1, 1, 1 - 0.07f * frame);
        ASSERT_TRUE(b->RunFrame());
        EXPECT_GT(b->redrawnPixels(), 0u) << frame;
        EXPECT_LT(b->redrawnPixels(), 540u * 960u / 2) << frame << ": only the changed area";
        if (const SurfacePresenter* surface = b->surfacePresenter()) {
            // Only the rectangles shown are drawn, not the whole rows they cross.
            size_t shown = 0;
            std::vector<bool> rows(960, false);
            for (const SDL_Rect& r : surface->shownRects()) {
                shown += static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
                for (int y = r.y; y < r.y + r.h; ++y) rows[static_cast<size_t>(y)] = true;
            }
            EXPECT_EQ(b->redrawnPixels(), shown) << frame;
            EXPECT_LT(b->redrawnPixels(), 540u * static_cast<size_t>(std::count(rows.begin(), rows.end(), true)))
                << frame;
        }
    }
    if (const SurfacePresenter* surface = b->surfacePresenter()) {
        EXPECT_GT(surface->underItems(), 0u) << "the still items under the moving ones are kept";
    }
    const auto shownPicture = WindowPicture(*b);
    ASSERT_TRUE(shownPicture);
    const Texture& shown = *shownPicture;
    ASSERT_EQ(shown.width(), 540);

    const auto dir = test::MakeTempDir("ob-sdl-dirty");
    b->RequestScreenshot(dir / "whole.png");
    ASSERT_TRUE(b->RunFrame());
    ASSERT_TRUE(b->lastScreenshotOk());
    EXPECT_EQ(b->redrawnPixels(), 540u * 960u) << "a screenshot draws the whole frame";
    auto whole = Texture::LoadPng(dir / "whole.png");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->width(), 540);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (std::memcmp(shown.PixelAt(x, y), whole->PixelAt(x, y), 4) != 0 && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
}

TEST_F(SdlBackendTest, ChangedAreasOverTheKeptPictureLookLikeAFullRedraw) {
    SdlBackend::Options options;
    options.cpuCompose = SdlBackend::Options::CpuCompose::Never;
    options.present = SurfacePresenter::Choice::Gpu;
    OPEN_OR_SKIP(options);
    AnimateAndCompareWithAFullRedraw(*engine, *backend);
}

// The same frames drawn by the software renderer into the window surface, only the changed
// rectangles drawn anew and shown: what the window surface holds is the whole frame, pixel for
// pixel.
TEST_F(SdlBackendTest, ChangedRectanglesInTheWindowSurfaceLookLikeAFullRedraw) {
    SdlBackend::Options options;
    options.present = SurfacePresenter::Choice::Software;
    OPEN_OR_SKIP(options);
    ASSERT_TRUE(backend->surfacePresent());
    EXPECT_EQ(backend->renderer(), nullptr);
    AnimateAndCompareWithAFullRedraw(*engine, *backend);
}

// Resizing the window: the surface changes size, the game's area is letterboxed in it (black
// bars), drawn whole at the new size, and input maps as before.
TEST_F(SdlBackendTest, TheWindowSurfaceIsLetterboxedAfterAResize) {
    SdlBackend::Options options;
    options.present = SurfacePresenter::Choice::Software;
    OPEN_OR_SKIP(options);
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->transform().localPosition = {0, 0, -10};
    Camera* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 4.8f;
    cam->backgroundColor = Color::FromBytes(0, 0, 200);
    GameObject* red = GameObject::Create("Red");
    red->AddComponent<SpriteRenderer>(Sprite::FromTexture(Texture::Create(100, 100, Color::Red())));
    engine->app().targetFrameRate = 0;
    ASSERT_TRUE(backend->RunFrame());
    for (const auto& size : {std::pair{1080, 960}, std::pair{300, 900}}) {
        SDL_SetWindowSize(backend->window(), size.first, size.second);
        for (int i = 0; i < 3; ++i) {
            red->transform().localPosition = {0.1f * i, 0, 0};  // something changes each frame
            ASSERT_TRUE(backend->RunFrame());
        }
        const Letterbox& box = backend->letterbox();
        ASSERT_EQ(box.width(), std::min(size.first, size.second * 9 / 16)) << size.first;
        const auto shownPicture = WindowPicture(*backend);
        ASSERT_TRUE(shownPicture);
        const Texture& shown = *shownPicture;
        ASSERT_EQ(shown.width(), size.first);
        ASSERT_EQ(shown.height(), size.second);
        Texture reference;
        SoftwareRenderer().Render(RenderSystem::Current()->drawList(), reference);
        ASSERT_EQ(reference.width(), box.width());
        ASSERT_EQ(reference.height(), box.height());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int rx = x - box.x(), ry = y - box.y();
                const bool inside = rx >= 0 && ry >= 0 && rx < box.width() && ry < box.height();
                const uint8_t black[4] = {0, 0, 0, 255};
                uint8_t want[4];
                std::memcpy(want, inside ? reference.PixelAt(rx, ry) : black, 4);
                want[3] = 255;
                if (std::memcmp(shown.PixelAt(x, y), want, 4) != 0) ++differing;
            }
        EXPECT_EQ(differing, 0) << size.first << "x" << size.second;
        EXPECT_GT(shown.GetPixel(box.x() + box.width() / 2, box.y() + box.height() / 2).r, 0.9f) << "red centre";
    }
    // A press in the middle of the 300 x 900 window is the middle of the game's area.
    MouseButton(true, 150, 450);
    ASSERT_TRUE(backend->RunFrame());
    ASSERT_EQ(engine->input().pointerEvents().size(), 1u);
    const Letterbox& box = backend->letterbox();
    EXPECT_EQ(engine->input().pointerEvents()[0].position,
              (Vec2{150.0f, static_cast<float>(box.height()) - (450.0f - box.y())}));
}

TEST(SurfacePresenterChoice, SoftwareGlAndSoftwareRenderersPresentThroughTheSurface) {
    using C = SurfacePresenter::Choice;
    const uint32_t gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    const uint32_t soft = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
    const struct {
        C choice;
        uint32_t flags;
        const char* name;
        const char* gl;
        bool surface;
    } cases[] = {
        {C::Auto, gpu, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {C::Auto, gpu, "opengles2", "softpipe", true},
        {C::Auto, gpu, "opengl", "Gallium 0.4 on SWR", true},
        {C::Auto, soft, "software", "", true},
        {C::Auto, 0, "", "", true},  // no renderer could be made
        {C::Auto, gpu, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {C::Auto, gpu, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {C::Auto, gpu, "direct3d11", "", false},
        {C::Auto, gpu, "metal", "", false},
        {C::Gpu, gpu, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {C::Gpu, soft, "software", "", false},
        {C::Software, gpu, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurfacePresenter::UseSurface(c.choice, c.flags, c.name, c.gl), c.surface) << c.name << " " << c.gl;
}

// The frame copied into surfaces of each format the presenter writes by hand (the frame's own
// byte order, red and blue swapped, with or without an alpha byte) and of formats SDL converts,
// odd widths, the game's area one pixel in from the left: whole, then in changed rectangles of
// odd widths at odd columns. The surface holds what SDL's own conversion of the frame gives
// (the padding byte of the XRGB formats aside), with the processor's wide path and without.
TEST(SurfacePresenterCopy, EachSurfaceFormatGetsTheFrameAtAnyWidth) {
    const uint32_t formats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGRA32,
                                SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24};
    constexpr int kH = 5;
    uint32_t seed = 3;
    auto picture = [&seed](int w) {
        auto t = Texture::Create(w, kH);
        for (int i = 0; i < w * kH * 4; ++i) {
            seed = seed * 1664525u + 1013904223u;
            t->pixels()[i] = static_cast<uint8_t>(seed >> 24);
        }
        t->MarkDirty();
        return t;
    };
    // The surface as RGBA, alpha kept only where the format has it.
    auto rgba = [](SDL_Surface* s) {
        std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h * 4);
        SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, out.data(),
                          s->w * 4);
        return out;
    };
    for (const bool baseline : {false, true}) {
        cpu::UseBaselineOnly(baseline);
        for (const uint32_t format : formats)
            for (const int w : {1, 3, 7, 9, 13, 17, 23, 31, 37, 41}) {
                SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w + 2, kH, 32, format);
                SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, w + 2, kH, 32, format);
                ASSERT_TRUE(surface && want) << SDL_GetError();
                Letterbox box;
                box.Update(w + 2, kH, w + 2, kH, static_cast<float>(w) / kH);
                ASSERT_EQ(box.x(), 1);
                ASSERT_EQ(box.width(), w);
                SurfacePresenter presenter;
                // Odd widths at odd columns (list pixels; each one pixel wider all round).
                const std::vector<Rect> changed = {{1, 1, 1, 1}, {static_cast<float>(w / 2), 2, 7, 2}};
                for (int frame = 0; frame < 2; ++frame) {
                    DrawList list;
                    list.Begin(w, kH, Color::Clear());
                    list.AddQuad(picture(w), {0, 0, static_cast<float>(w), kH},
                                 Affine2{static_cast<float>(w), 0, 0, kH, 0, 0}, Color::White(), {});
                    ASSERT_TRUE(presenter.Draw(surface, list, box, frame == 0 ? nullptr : &changed));
                    EXPECT_EQ(presenter.wholeShown(), frame == 0);
                    SDL_FillRect(want, nullptr, SDL_MapRGB(want->format, 0, 0, 0));
                    const Texture& f = presenter.frame();
                    SDL_ConvertPixels(w, kH, SDL_PIXELFORMAT_RGBA32, f.pixels(), static_cast<int>(f.stride()), format,
                                      static_cast<uint8_t*>(want->pixels) + want->format->BytesPerPixel, want->pitch);
                    const std::vector<uint8_t> got = rgba(surface), wanted = rgba(want);
                    int wrong = 0;
                    for (size_t i = 0; i < got.size(); i += 4) wrong += std::memcmp(&got[i], &wanted[i], 4) != 0;
                    EXPECT_EQ(wrong, 0) << SDL_GetPixelFormatName(format) << ", " << w << " wide, frame " << frame
                                        << (baseline ? ", baseline" : ", wide path");
                }
                SDL_FreeSurface(surface);
                SDL_FreeSurface(want);
            }
    }
    cpu::UseBaselineOnly(false);
}

TEST(SurfacePresenterDirtyRects, OverlappingAreasMergeOthersStayApart) {
    std::vector<SDL_Rect> rects;
    // Two apart, two overlapping (bottom-left origin in, top-left out, one pixel wider).
    SurfacePresenter::DirtyRects({{10, 10, 20, 20}, {100, 100, 10, 10}, {105, 105, 10, 10}}, 200, 200, 1, 1, rects);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 9);
    EXPECT_EQ(rects[0].y, 200 - 30 - 1);
    EXPECT_EQ(rects[0].w, 22);
    EXPECT_EQ(rects[0].h, 22);
    EXPECT_EQ(rects[1].x, 99);
    EXPECT_EQ(rects[1].w, 17);
    // Off the picture: nothing.
    SurfacePresenter::DirtyRects({{300, 300, 5, 5}}, 200, 200, 1, 1, rects);
    EXPECT_TRUE(rects.empty());
}

// Two large crossing areas (a glow under a title, as at home), a small one inside another, and
// many small ones apart: every changed pixel is in exactly one rectangle, and crossing ones do
// not become their box with its empty corners.
TEST(SurfacePresenterDirtyRects, CrossingAreasAreCutNotBoxed) {
    const int w = 540, h = 960;
    struct Case {
        std::vector<Rect> changes;
        size_t most;  // rectangles at most
        int extra;    // pixels covered that no area touches, at most (-1: any)
    };
    std::vector<Rect> many;
    for (int i = 0; i < 30; ++i) many.push_back({static_cast<float>(10 + (i % 6) * 80), 10.0f + (i / 6) * 150, 20, 20});
    const Case cases[] = {
        // The box of these two would add about 23,000 pixels; a ring of two pixels is about 6,000.
        {{{84.4f, 460.1f, 371.2f, 371.2f}, {46.0f, 745.5f, 448.0f, 199.0f}}, 16, 8000},
        {{{100, 100, 300, 300}, {150, 150, 20, 20}}, 1, 3000},
        {many, 16, -1},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Rect> rects;
        SurfacePresenter::DirtyRects(c.changes, w, h, 1, 1, rects);
        EXPECT_LE(rects.size(), c.most);
        std::vector<int> covered(static_cast<size_t>(w * h), 0);
        for (const SDL_Rect& r : rects)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++covered[static_cast<size_t>(y * w + x)];
        int twice = 0, missed = 0, extra = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixel x, y (top-left origin) touches an area (bottom-left origin).
                bool changed = false;
                for (const Rect& r : c.changes)
                    changed =
                        changed || (x < r.x + r.width && x + 1 > r.x && h - 1 - y < r.y + r.height && h - y > r.y);
                const int n = covered[static_cast<size_t>(y * w + x)];
                twice += n > 1;
                missed += changed && n == 0;
                extra += !changed && n > 0;
            }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(missed, 0);
        if (c.extra >= 0) {
            EXPECT_LE(extra, c.extra) << "only a rounding edge beyond the changed areas";
        }
    }
}

}  // namespace
}  // namespace ob

namespace ob {
namespace {

TEST_F(SdlBackendTest, ResizedWindowKeepsTheLetterboxedScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    unsetenv("SDL_VIDEODRIVER");
    OPEN_OR_SKIP();
    engine->app().targetFrameRate = 0;
    SDL_SetWindowSize(backend->window(), 1080, 960);
    // The window system applies the size a little later.
    for (int i = 0; i < 100 && backend->letterbox().x() == 0; ++i) {
        ASSERT_TRUE(backend->RunFrame());
        SDL_Delay(10);
    }
    EXPECT_EQ(backend->letterbox().x(), 270);
    EXPECT_EQ(engine->app().screenWidth, 540);
    EXPECT_EQ(engine->app().screenHeight, 960);
    // A press in the left bar is outside the game; one in the middle is pointer 0.
    MouseButton(true, 100, 500);
    ASSERT_TRUE(backend->RunFrame());
    EXPECT_TRUE(engine->input().pointerEvents().empty());
    MouseButton(true, 540, 480);
    ASSERT_TRUE(backend->RunFrame());
    ASSERT_EQ(engine->input().pointerEvents().size(), 1u);
    EXPECT_EQ(engine->input().pointerEvents()[0].position, (Vec2{270, 480}));
}

}  // namespace
}  // namespace ob

namespace ob {
namespace {

// The window reads the device language from SDL's preferred locales (on Linux from LANG and
// LANGUAGE) before the first scene.
TEST_F(SdlBackendTest, TheDeviceLanguageIsThePreferredLocale) {
    const char* names[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names)
        saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    for (const char* n : names) unsetenv(n);
    setenv("LANG", "ko_KR.UTF-8", 1);
    const bool opened = Open();
    const std::string language = engine->app().systemLanguage;
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
    if (!opened) GTEST_SKIP() << "no SDL video: " << reason;
    EXPECT_EQ(language, "Korean");
}

}  // namespace
}  // namespace ob
