// render-demo: a small scene in a real window to look at the SDL backend: a star field, planets
// drawn by code, a planet that splits along a crack (two masked halves), Korean and English text,
// and a ring under every pressed pointer (mouse and fingers). Escape or closing the window quits.
// With --assets DIR it shows the baked art instead: a space background, star tiles and a 600 px
// planet split by the baker's crack masks.
//   render-demo [--frames N] [--screenshot FILE] [--shot-frame N] [--software] [--hidden] [--stats]
//               [--assets DIR] [--cpu-masks]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"

using namespace ob;

namespace {

// A shaded disc with a bumpy surface, `size` pixels across.
TexturePtr MakePlanet(int size, Color base, Color dark, uint32_t seed) {
    auto tex = Texture::Create(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres, with the disc scaled to radius 1.
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the disc are left as Texture::Create made them.
            if (d > 1) continue;
            // The two waves swing 0.25 each around 0.5, so n runs from 0 (dark) to 1 (base). The
            // seed only shifts their phases, which gives each planet its own pattern.
            const float n = 0.5f + 0.25f * std::sin(dx * 9 + seed) * std::cos(dy * 7 - seed * 0.5f) +
                            0.25f * std::sin((dx + dy) * 17 + seed * 1.3f);
            // The light is centred at (-0.4, -0.4): full brightness close to that point, falling
            // to about 0.16 at the opposite rim.
            const float light = Clamp01(1.1f - 0.6f * std::sqrt((dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f)));
            Color c = Lerp(dark, base, Clamp01(n)) * Color(light, light, light, 1);
            // (1 - d) * r is the distance to the rim in pixels, so only the outermost pixel fades
            // whatever the size.
            c.a = Clamp01((1 - d) * r);  // soft edge one pixel wide
            tex->SetPixel(x, y, c);
        }
    }
    return tex;
}

// The alpha of one side of a jagged vertical crack through the middle.
TexturePtr MakeHalfMask(int size, bool left) {
    auto tex = Texture::Create(size, size);
    for (int y = 0; y < size; ++y) {
        // For size 300 the crack wanders around column 150 by at most 18 + 9 pixels, so it stays
        // between 123 and 177. It depends only on size and y, so the left and right masks share
        // the same edge and each pixel belongs to exactly one of them.
        const float crack = size * 0.5f + size * 0.06f * std::sin(y * 0.09f) + size * 0.03f * std::sin(y * 0.31f);
        for (int x = 0; x < size; ++x)
            if ((x < crack) == left) tex->SetPixel(x, y, Color::White());
    }
    return tex;
}

// Scatters one star per 400 pixels, 1296 for a 540 x 960 picture; two may land on the same pixel,
// and the later one wins.
TexturePtr MakeStars(int w, int h) {
    auto tex = Texture::Create(w, h);
    // A fixed start value gives the same sky on every run, as comparable screenshots need.
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped before
        // the remainders are taken.
        return s >> 8;
    };
    for (int i = 0; i < w * h / 400; ++i) {
        const int x = static_cast<int>(next() % w), y = static_cast<int>(next() % h);
        const float b = 0.4f + (next() % 60) / 100.0f;
        tex->SetPixel(x, y, {b, b, b + 0.05f, 1});
    }
    return tex;
}

// Draws a white ring whose alpha is 1 at 0.8 of the radius and fades to 0 over 0.12 of the radius
// on both sides. For size 96 the peak is 38.4 pixels from the centre and the fade 5.76 pixels
// wide.
TexturePtr MakeRing(int size) {
    auto tex = Texture::Create(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = Clamp01(1 - std::abs(d - r * 0.8f) / (r * 0.12f));
            if (a > 0) tex->SetPixel(x, y, {1, 1, 1, a});
        }
    return tex;
}

// Opens and closes the split planet, and turns the small moon around the big planet.
class DemoMotion : public Copyable<DemoMotion> {
public:
    // The three transforms are borrowed, not owned. They must be set before the first Update,
    // which uses them without a null check.
    Transform* left = nullptr;
    Transform* right = nullptr;
    Transform* moon = nullptr;
    float time = 0;

protected:
    void Update() override {
        // By frame, not by clock, so screenshots of a frame are the same on every run.
        time = static_cast<float>(Engine::Get().frameCount()) / 30.0f;
        // Swings from 0 (closed, at time 0) to 0.35 and back in about 4.2 seconds, or 126 frames.
        // The halves tilt with it, by at most 0.35 * 25 = 8.75 degrees.
        const float open = 0.35f * (0.5f - 0.5f * std::cos(time * 1.5f));
        left->localPosition = {-open, 0, 0};
        left->localEulerAngles = {0, 0, open * 25};
        right->localPosition = {open, -open * 0.3f, 0};
        right->localEulerAngles = {0, 0, -open * 25};
        // A flattened circle, 2.2 units to each side but only 0.88 up and down, measured from the
        // big planet because the moon is its child.
        moon->localPosition = {2.2f * std::cos(time * 0.7f), 2.2f * std::sin(time * 0.7f) * 0.4f, 0};
    }
};

}  // namespace

// Reads the options, builds the scene, registers the drawing passes and then stays in
// backend.Run() until the demo ends. Returns 2 for bad arguments, 1 when the backend, the baked
// art or the screenshot fails, and 0 otherwise.
int main(int argc, char** argv) {
    SdlBackend::Options options;
    options.title = "Orbit Breaker - render demo";
    std::string shot;
    // Negative means not chosen; a default is worked out below, once the frame limit is known.
    int shotFrame = -1;
    bool stats = false;
    std::string assets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 < argc test and ends in the
        // usage message.
        if (a == "--frames" && i + 1 < argc) options.maxFrames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
        else if (a == "--shot-frame" && i + 1 < argc) shotFrame = std::atoi(argv[++i]);
        else if (a == "--software") options.forceSoftware = true;
        else if (a == "--hidden") options.hidden = true;
        else if (a == "--stats") stats = true;
        else if (a == "--cpu-masks") options.gpuMasks = false;
        else if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: render-demo [--frames N] [--screenshot FILE] [--shot-frame N] [--software] "
                         "[--hidden] [--stats] [--assets DIR] [--cpu-masks]\n");
            return 2;
        }
    }

    // Declared before the render system and the backend, which are built on it, so it is destroyed
    // after them.
    Engine engine;
    engine.app().targetFrameRate = 30;
    RenderSystem render(engine);
    SdlBackend backend(engine, options);
    std::string error;
    if (!backend.Init(&error)) {
        std::fprintf(stderr, "render-demo: %s\n", error.c_str());
        return 1;
    }

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().localPosition = {0, 0, -10};
    Camera* camera = camObject->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    camera->backgroundColor = Color::FromBytes(10, 12, 30);

    GameObject* stars = GameObject::Create("Stars");
    stars->AddComponent<SpriteRenderer>(Sprite::FromTexture(MakeStars(540, 960)))->sortingOrder = -100;

    GameObject* big = GameObject::Create("BigPlanet");
    big->transform().localPosition = {0, 2.3f, 0};
    big->AddComponent<SpriteRenderer>(
        Sprite::FromTexture(MakePlanet(220, Color::FromBytes(90, 170, 230), Color::FromBytes(20, 50, 120), 3)));
    GameObject* moon = GameObject::Create("Moon", big);
    moon->AddComponent<SpriteRenderer>(
            Sprite::FromTexture(MakePlanet(60, Color::FromBytes(230, 220, 200), Color::FromBytes(110, 100, 90), 7)))
        ->sortingOrder = 1;

    // The split planet: both halves show the whole picture, each through its own half mask.
    SpritePtr planet =
        Sprite::FromTexture(MakePlanet(300, Color::FromBytes(230, 130, 70), Color::FromBytes(120, 40, 30), 11));
    SpritePtr halfMasks[2] = {Sprite::FromTexture(MakeHalfMask(300, true)),
                              Sprite::FromTexture(MakeHalfMask(300, false))};
    // Stay empty without --assets, and the loop below then adds no faces.
    SpritePtr brokenFaces[2];
    if (!assets.empty()) {
        // The root must be set before the first LoadSprite call, since the sprite paths are
        // relative to it.
        Resources::SetRoot(assets);
        auto baked = SpriteAssets::LoadSprite("Sprites/Planets/Planet13");
        auto left = SpriteAssets::LoadSprite("Sprites/Cracks/Crack600_1MaskLeft");
        auto right = SpriteAssets::LoadSprite("Sprites/Cracks/Crack600_1MaskRight");
        // The planet and both masks are required together, because they replace the drawn ones as
        // a set. The faces, the background and the star tile are optional and simply left out when
        // they do not load.
        if (!baked || !left || !right) {
            std::fprintf(stderr, "render-demo: no baked planet and crack masks under %s\n", assets.c_str());
            return 1;
        }
        planet = baked;
        halfMasks[0] = left;
        halfMasks[1] = right;
        brokenFaces[0] = SpriteAssets::LoadSprite("Sprites/Cracks/Crack600_1Left");
        brokenFaces[1] = SpriteAssets::LoadSprite("Sprites/Cracks/Crack600_1Right");
        if (auto space = SpriteAssets::LoadSprite("Sprites/Background/SpaceBackground")) {
            auto* bg = GameObject::Create("Space")->AddComponent<SpriteRenderer>(space);
            bg->sortingOrder = -200;
            // 9.6 is twice the main camera's orthographicSize of 4.8, so the picture fills the
            // view's height. A sprite 12.8 units tall gets 0.75. Change the two numbers together.
            const float fit = 9.6f / space->worldSize().y;
            bg->transform().localScale = {fit, fit, 1};
        }
        if (auto tile = SpriteAssets::LoadSprite("Sprites/Background/StarTileBig"))
            stars->GetComponent<SpriteRenderer>()->sprite = tile;
        // The moon is a child of this planet, so it shrinks too and its orbit narrows from 2.2 to
        // 1.32 units.
        big->transform().localScale = {0.6f, 0.6f, 1};
    }
    GameObject* split = GameObject::Create("SplitPlanet");
    split->transform().localPosition = {0, -1.6f, 0};
    Transform* halves[2];
    for (int side = 0; side < 2; ++side) {
        GameObject* half = GameObject::Create(side == 0 ? "Left" : "Right", split);
        auto* r = half->AddComponent<SpriteRenderer>(planet);
        // The halves are two apart to leave room for each broken face directly above its half: 10
        // and 11 on the left, 12 and 13 on the right.
        r->sortingOrder = side == 0 ? 10 : 12;
        r->maskInteraction = MaskInteraction::VisibleInsideMask;
        GameObject* maskObject = GameObject::Create("Mask", half);
        auto* m = maskObject->AddComponent<SpriteMask>(halfMasks[side]);
        // Each mask gets its own range of orders, 9 to 11 for the left and 11 to 13 for the right,
        // so that it cuts its own half and face and not the other side's. Moving a half's order
        // moves its range and face along.
        m->isCustomRangeActive = true;
        m->backSortingOrder = r->sortingOrder - 1;
        m->frontSortingOrder = r->sortingOrder + 1;
        if (brokenFaces[side]) {
            // The glowing broken face of the half, inside the same mask.
            auto* face = GameObject::Create("Face", half)->AddComponent<SpriteRenderer>(brokenFaces[side]);
            face->sortingOrder = r->sortingOrder + 1;
            face->maskInteraction = MaskInteraction::VisibleInsideMask;
        }
        halves[side] = &half->transform();
    }
    // A second camera draws a close-up of the split planet into a texture, shown in a corner
    // (as the versus view does); the picture itself is on a layer that camera does not see.
    GameObject* viewCamObject = GameObject::Create("ViewCamera");
    // The same x and y as SplitPlanet, so the close-up is centred on it.
    viewCamObject->transform().localPosition = {0, -1.6f, -10};
    Camera* viewCam = viewCamObject->AddComponent<Camera>();
    viewCam->orthographicSize = 1.7f;
    viewCam->depth = -10;
    viewCam->backgroundColor = Color::FromBytes(40, 10, 50);
    viewCam->targetTexture = Texture::Create(180, 320);
    // All layers but 5, the one ViewPicture is put on below. Otherwise the camera would draw the
    // picture of its own target into that target. Both numbers must stay the same.
    viewCam->cullingMask = ~(1u << 5);
    GameObject* view = GameObject::Create("ViewPicture");
    view->layer = 5;
    view->transform().localPosition = {-1.75f, -3.1f, 0};
    view->transform().localScale = {0.8f, 0.8f, 1};
    // The sprite uses the camera's target texture itself, so it shows what the camera draws
    // without any copying here.
    view->AddComponent<SpriteRenderer>(Sprite::FromTexture(viewCam->targetTexture))->sortingOrder = 50;

    auto* motion = GameObject::Create("Motion")->AddComponent<DemoMotion>();
    motion->left = halves[0];
    motion->right = halves[1];
    motion->moon = &moon->transform();

    // Interface text and pointer rings, after the world.
    auto ring = MakeRing(96);
    // The pass refers to locals of main, which stay alive for as long as backend.Run() is running.
    render.AddPass(0, [&](DrawList& list) {
        const int w = list.width(), h = list.height();
        // Sizes are given for a picture 960 pixels high; at a height of 1440 the scale is 1.5 and
        // the title font 60 pixels.
        const float scale = h / 960.0f;
        DrawKey key;
        key.layer = DrawLayer::kOverlay;
        if (auto title = Font::GetDefault(static_cast<int>(std::lround(40 * scale)))) {
            const char* line = "오빗 브레이커 Orbit Breaker";
            const float width = title->MeasureLine(line);
            // The last two numbers are the position: centred by the measured width, and near the
            // top because list pixels count from the bottom left.
            list.AddText(*title, line, Affine2{1, 0, 0, 1, (w - width) * 0.5f, h - 80 * scale}, Color::White(), key);
        }
        if (auto small = Font::GetDefault(static_cast<int>(std::lround(24 * scale)))) {
            char buf[96];
            const auto s = backend.Stats();
            std::snprintf(buf, sizeof buf, "프레임 %llu  %.1f ms  (%s)",
                          static_cast<unsigned long long>(engine.frameCount()), s.meanSeconds * 1000.0,
                          backend.accelerated() ? "GPU" : "CPU");
            list.AddText(*small, buf, Affine2{1, 0, 0, 1, 16 * scale, 24 * scale}, Color(0.8f, 0.9f, 1, 1), key);
        }
        for (const Pointer& p : engine.input().pointers()) {
            const float size = 96 * scale;
            // The source rectangle is the whole 96 pixel ring and must follow the size given to
            // MakeRing. The quad is placed by its corner, so half its size is subtracted to centre
            // it on the pointer.
            list.AddQuad(ring, {0, 0, 96, 96},
                         Affine2{size, 0, 0, size, p.position.x - size / 2, p.position.y - size / 2},
                         p.pointerId == 0 ? Color(1, 1, 0.3f, 0.9f) : Color(0.3f, 1, 0.6f, 0.9f), key);
        }
        for (const KeyEvent& k : engine.input().keyEvents())
            if (k.key == KeyCode::Escape && k.down) engine.app().quitRequested = true;
    });

    if (!shot.empty()) {
        // With --frames 10 the default is frame 9; without a limit it is frame 30.
        if (shotFrame < 0) shotFrame = options.maxFrames > 0 ? options.maxFrames - 1 : 30;
        render.AddPass(100, [&](DrawList&) {
            // The counter reads one more than the wanted frame here, so frame 9 is asked for when
            // it reads 10. Testing for equality makes the request for one frame only.
            if (static_cast<int>(engine.frameCount()) == shotFrame + 1) backend.RequestScreenshot(shot);
        });
    }

    backend.Run();
    if (stats) {
        const auto s = backend.Stats();
        // A mean of 0.02 s prints as 20.00 ms and 50.0 fps. A mean of zero prints 0 fps instead of
        // dividing by it.
        std::printf(
            "renderer %s%s, %d frames measured: mean %.2f ms, min %.2f, p95 %.2f, max %.2f ms (%.1f fps), "
            "work %.2f ms per frame\n",
            backend.rendererName().c_str(), backend.accelerated() ? " (accelerated)" : " (software)", s.frames,
            s.meanSeconds * 1000, s.minSeconds * 1000, s.p95Seconds * 1000, s.maxSeconds * 1000,
            s.meanSeconds > 0 ? 1.0 / s.meanSeconds : 0.0, s.meanWorkSeconds * 1000);
    }
    // A failed screenshot shows in the exit code, so a script can notice it.
    if (!shot.empty() && !backend.lastScreenshotOk()) {
        std::fprintf(stderr, "render-demo: screenshot failed\n");
        return 1;
    }
    return 0;
}
