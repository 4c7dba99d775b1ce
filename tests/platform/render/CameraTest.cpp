#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace ob::test {
namespace {

constexpr float kTol = 1e-3f;

TEST(Camera, WorldAndScreenPointsAt100PixelsPerUnitAtSize) {
    RenderWorld w(540, 960);
    // Size 4.8 on a 960 px high screen: 100 pixels per world unit.
    Camera* cam = w.AddCamera(4.8f, {2, 3});
    EXPECT_NEAR(cam->PixelsPerWorldUnit(), 100.0f, kTol);
    EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, kTol);

    struct Case {
        Vec3 world;
        Vec2 screen;
    };
    const Case cases[] = {
        {{2, 3, 0}, {270, 480}},        // the camera's centre is the screen's centre
        {{4.7f, 7.8f, 0}, {540, 960}},  // top-right corner
        {{-0.7f, -1.8f, 0}, {0, 0}},    // bottom-left corner
        {{3, 3, 0}, {370, 480}},
    };
    for (const Case& c : cases) {
        const Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, kTol) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, kTol) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, 10.0f, kTol);  // in front of the camera at z -10
        const Vec3 back = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        EXPECT_NEAR(back.x, c.world.x, kTol);
        EXPECT_NEAR(back.y, c.world.y, kTol);
        EXPECT_NEAR(back.z, 0.0f, kTol);
    }

    // Halving the size doubles the zoom.
    cam->orthographicSize = 2.4f;
    EXPECT_NEAR(cam->WorldToScreenPoint({3, 3, 0}).x, 470.0f, kTol);
}

TEST(Camera, TurnAboutZAndIgnoreOwnScale) {
    RenderWorld w(100, 100);
    Camera* cam = w.AddCamera(0.5f);  // 100 px per unit
    cam->transform().localEulerAngles = {0, 0, 90};
    cam->transform().localScale = {3, 3, 1};
    // Turned left by 90 degrees, what lies to the camera's right in the world shows below centre.
    const Vec3 s = cam->WorldToScreenPoint({0.25f, 0, 0});
    EXPECT_NEAR(s.x, 50.0f, kTol);
    EXPECT_NEAR(s.y, 25.0f, kTol);
    const Vec3 back = cam->ScreenToWorldPoint({50, 25, 0});
    EXPECT_NEAR(back.x, 0.25f, kTol);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);
}

TEST(Camera, ViewportRectAndRenderTextureSize) {
    RenderWorld w(400, 200);
    Camera* cam = w.AddCamera(1.0f);
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half: 200 x 200
    EXPECT_NEAR(cam->aspect(), 1.0f, kTol);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 300.0f, kTol);
    const Vec3 vp = cam->WorldToViewportPoint({1, 1, 0});
    EXPECT_NEAR(vp.x, 1.0f, kTol);
    EXPECT_NEAR(vp.y, 1.0f, kTol);

    cam->rect = {0, 0, 1, 1};
    cam->targetTexture = Texture::Create(64, 32);
    EXPECT_EQ(cam->pixelWidth(), 64);
    EXPECT_EQ(cam->pixelHeight(), 32);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 1, 0}).y, 32.0f, kTol);
}

TEST(Camera, MainIsTheTaggedEnabledCamera) {
    RenderWorld w;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = GameObject::Create("Other");
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), untagged);  // no tagged camera: the first enabled one
    Camera* tagged = w.AddCamera(5);
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), untagged);
    GameObject::Destroy(other);
    w.driver.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
}  // namespace ob::test
