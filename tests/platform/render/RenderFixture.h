// A small world for render tests: the headless driver at a chosen screen size, a render
// system, and helpers that make solid pictures, sprites and objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob::test {

inline TestDriver::Options ScreenOptions(int w, int h) {
    TestDriver::Options o;
    o.backend.screenWidth = w;
    o.backend.screenHeight = h;
    return o;
}

class RenderWorld {
public:
    explicit RenderWorld(int w = 200, int h = 100) : driver(ScreenOptions(w, h)), render(driver.render()) {}

    // A camera at (x, y, -10) that shows `halfHeight` world units above and below its centre.
    Camera* AddCamera(float halfHeight, Vec2 at = {0, 0}, Color background = Color::Black()) {
        GameObject* o = GameObject::Create("Main Camera");
        o->tag = "MainCamera";
        o->transform().localPosition = {at.x, at.y, -10};
        Camera* c = o->AddComponent<Camera>();
        c->orthographicSize = halfHeight;
        c->backgroundColor = background;
        return c;
    }

    static TexturePtr Solid(int w, int h, Color c) { return Texture::Create(w, h, c); }
    static SpritePtr SolidSprite(int w, int h, Color c) { return Sprite::FromTexture(Solid(w, h, c)); }

    SpriteRenderer* AddSprite(const std::string& name, SpritePtr sprite, Vec3 at, int order = 0,
                              GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().localPosition = at;
        auto* r = o->AddComponent<SpriteRenderer>(std::move(sprite));
        r->sortingOrder = order;
        return r;
    }

    // Steps one frame and draws it with the software renderer.
    Texture& Frame() {
        driver.Step();
        std::string error;
        EXPECT_TRUE(HeadlessScreenshot::Render(picture, &error)) << error;
        return picture;
    }

    // Pixel at screen coordinates (origin bottom-left, y up).
    Color At(int x, int y) const { return picture.GetPixel(x, picture.height() - 1 - y); }

    TestDriver driver;
    RenderSystem& render;
    Texture picture;
};

// Colours compared per channel within 2/255.
inline ::testing::AssertionResult Near(Color a, Color b, float tol = 2.5f / 255.0f) {
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
        std::abs(a.a - b.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r * 255 << "," << a.g * 255 << "," << a.b * 255 << "," << a.a * 255
                                         << ") != (" << b.r * 255 << "," << b.g * 255 << "," << b.b * 255 << ","
                                         << b.a * 255 << ")";
}

}  // namespace ob::test
