// The camera's size and position moves in object time with the background following, the
// width-to-size conversion, and the shakes with their pause.
#include "solo/CameraController.h"

#include <gtest/gtest.h>

#include "frame/ResourceController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/Tweens.h"
#include "platform/render/Camera.h"
#include "solo/CameraScaler.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

test::TestDriver::Options Screen(int w, int h) {
    test::TestDriver::Options o;
    o.backend.screenWidth = w;
    o.backend.screenHeight = h;
    return o;
}

// The camera hangs under a separate rig: shakes move the rig while size and position moves act on
// the camera, so the two can be checked apart. The 1080 x 1920 window fixes the aspect at 0.5625,
// on which the expected sizes rest.
struct CameraScene : ::testing::Test {
    test::TestDriver driver{Screen(1080, 1920)};
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    SpriteRenderer* background = nullptr;
    CameraController* controller = nullptr;
    CameraShaker* shaker = nullptr;
    SpeedController* speed = nullptr;

    void SetUp() override {
        // Tweens are kept in a shared manager, so leftovers from another test are removed before
        // the scene is built, and this scene's own in TearDown.
        TweenManager::Clear();
        TimeController::Instance()->InitTimeController();
        GameObject* world = GameObject::Create("World");
        rig = GameObject::Create("CameraShake", world);
        camera = GameObject::Create("Main Camera", rig)->AddComponent<Camera>();
        camera->orthographicSize = CameraScaler::GetCameraSizeForHeight(1920);
        background = GameObject::Create("Background", world)->AddComponent<SpriteRenderer>();
        background->transform().localPosition = Vec3(0, 0, 5);
        background->transform().localScale = Vec3(2.2f, 1.05f, 0);
        auto* bg = world->AddComponent<BackgroundController>();
        bg->backgroundRenderer = background;
        shaker = world->AddComponent<CameraShaker>();
        shaker->camObject = rig;
        // The rest position is read on enabling, so the component has to be switched off and on
        // again once camObject is set.
        shaker->SetEnabled(false);
        shaker->SetEnabled(true);  // takes the rig's rest position
        controller = world->AddComponent<CameraController>();
        controller->targetCamera = camera;
        controller->SetBackgroundController(bg);
        controller->SetCameraShaker(shaker);
        speed = world->AddComponent<SpeedController>();
        // The shake's offset and its turn both sit on the rig, so this is the object whose motion
        // the pause has to reach.
        speed->cameraObject = rig;
        driver.Step();
    }
    void TearDown() override { TweenManager::Clear(); }
    // Growth of the background against its starting height scale of 1.05, so 1 means unchanged.
    float BackgroundFactor() const { return background->transform().localScale.y / 1.05f; }
};

TEST_F(CameraScene, WidthsBecomeSizesForTheScreensAspect) {
    // A width is first turned into a 9:16 resolution: 1536 gives a height of 2730.67, and half of
    // that at 0.01 units a pixel is 13.653.
    EXPECT_NEAR(CameraScaler::GetCalculatedCameraSize(CameraScaler::WidthToResolution(1536)), 13.653f, 0.001f);
    EXPECT_NEAR(CameraScaler::GetCalculatedCameraSize({1080, 1920}), 9.6f, 1e-4f);
    // Half the height in units is 5.4, and dividing by the screen's 0.5625 gives 9.6, the same
    // size as for 1080 x 1920.
    EXPECT_NEAR(CameraScaler::GetCalculatedCameraSize({1080, 1080}), 1080 * 0.005f / 0.5625f, 1e-3f)
        << "another aspect is corrected to the screen's";
    EXPECT_FLOAT_EQ(CameraScaler::GetCameraSize({1080, 1080}), CameraScaler::GetCalculatedCameraSize({1080, 1080}));
    // The height does not change the result: two far-apart values both give 4.8, the size from
    // which the moves in these tests start.
    EXPECT_FLOAT_EQ(CameraScaler::GetCameraSizeForHeight(1), 4.8f);
    EXPECT_FLOAT_EQ(CameraScaler::GetCameraSizeForHeight(12345), 4.8f);
}

TEST_F(CameraScene, SizeAnimationWithNoTimeChangesNothing) {
    // A duration of 0 means no move at all, not a jump to the target, which would be 13.653 here.
    controller->StartCameraSizeAnimation(1536, 0, true);
    controller->StartCameraSizeReturnAnimation(1536, 0);
    driver.Step(5);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.8f);
    EXPECT_EQ(background->transform().localScale, Vec3(2.2f, 1.05f, 0));
}

TEST_F(CameraScene, SizeAnimationEasesToTheWidthWithTheBackgroundInProportion) {
    controller->StartCameraSizeAnimation(1536, 1, true);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.8f) << "the first step only reads where it starts";
    // 15 frames are half of the 1 s move. Even at an even pace a frame changes the size by about
    // 0.3, so the 0.01 tolerance also proves that the first step used up no time.
    driver.Step(15);
    EXPECT_NEAR(camera->orthographicSize, Lerp(4.8f, 13.653f, 0.5f), 0.01f);
    driver.Step(20);
    EXPECT_NEAR(camera->orthographicSize, 13.653f, 1e-3f);
    EXPECT_NEAR(BackgroundFactor(), 13.653f / 4.8f, 1e-3f);
    EXPECT_NEAR(background->transform().localScale.x, 2.2f * 13.653f / 4.8f, 1e-3f);
    EXPECT_FLOAT_EQ(background->transform().localScale.z, 0);

    // Zooming in and out again keeps the background in step with the camera (no creeping growth).
    for (int i = 0; i < 4; ++i) {
        // Each move gets 20 frames for its 15, so it is finished before the next one starts. Width
        // 660 means size 5.867, and the loop ends back at 1536, so camera and background must
        // match the values from before it.
        controller->StartCameraSizeAnimation(660, 0.5f, true);
        driver.Step(20);
        controller->StartCameraSizeReturnAnimation(1536, 0.5f);
        driver.Step(20);
    }
    EXPECT_NEAR(camera->orthographicSize, 13.653f, 1e-3f);
    EXPECT_NEAR(BackgroundFactor(), 13.653f / 4.8f, 1e-3f);

    // Width 540 brings the camera back to 4.8 while the background, left out by the false, keeps
    // its factor of 2.844.
    controller->StartCameraSizeAnimation(540, 0.5f, false);
    driver.Step(20);
    EXPECT_NEAR(camera->orthographicSize, 4.8f, 1e-3f);
    EXPECT_NEAR(BackgroundFactor(), 13.653f / 4.8f, 1e-3f) << "without sync the background stays";
}

TEST_F(CameraScene, StrikeSlideAndReturnCarryTheBackground) {
    controller->StartCameraPositionAnimation(300, 1);
    controller->StartCameraSizeAnimation(1320, 1, true);  // a size move may run beside it
    driver.Step(33);
    // 300 / 1080 of the 1920 height is 533.3 pixels, or 5.33 units, and 0.3 of that is a drop of
    // 1.6.
    const float drop = 300.0f / 1080 * 1920 * 0.01f * 0.3f;
    EXPECT_NEAR(camera->transform().localPosition.y, -drop, 1e-4f);
    // The background copies the camera's x and y but keeps its own depth of 5.
    EXPECT_EQ(background->transform().localPosition, Vec3(0, camera->transform().localPosition.y, 5));
    EXPECT_NEAR(camera->orthographicSize, CameraScaler::GetCalculatedCameraSize(CameraScaler::WidthToResolution(1320)),
                1e-3f);

    // The slide moves y alone, so x is pushed off by hand to prove that the return brings both
    // axes home.
    camera->transform().localPosition.x = 0.5f;
    controller->StartCameraPositionReturnAnimation(0.5f);
    // 8 of the return's 15 frames, so both axes must still be on their way to 0.
    driver.Step(8);
    const Vec3 halfway = camera->transform().localPosition;
    EXPECT_GT(halfway.x, 0);
    EXPECT_LT(halfway.y, 0);
    EXPECT_EQ(background->transform().localPosition, Vec3(halfway.x, halfway.y, 5));
    driver.Step(10);
    EXPECT_EQ(camera->transform().localPosition, Vec3(0, 0, 0));
    EXPECT_EQ(background->transform().localPosition, Vec3(0, 0, 5));
}

TEST_F(CameraScene, MovesStandStillWhileObjectsArePausedAndStopWithTheRoutines) {
    controller->StartCameraSizeAnimation(1536, 1, true);
    driver.Step(10);
    const float size = camera->orthographicSize;
    speed->SetObjectPause(true);
    // As many frames as the whole 1 s move takes, so a move that ignored the pause would have
    // finished here.
    driver.Step(30);
    EXPECT_FLOAT_EQ(camera->orthographicSize, size);
    speed->SetObjectPause(false);
    driver.Step(5);
    EXPECT_GT(camera->orthographicSize, size);
    // Stops the move halfway, after 15 running frames. The 30 frames that follow would be enough
    // to finish it if it still ran.
    controller->StopAllRoutines();
    const float stopped = camera->orthographicSize;
    driver.Step(30);
    EXPECT_FLOAT_EQ(camera->orthographicSize, stopped);
}

TEST_F(CameraScene, SuccessShakeMovesAndTurnsTheRigAndWaitsOutAPause) {
    // The arguments are the turn, the strength and the seconds: the rig may stray up to 3 units
    // from its rest position for 1 s.
    controller->ShakeCameraForSuccess(Vec3(0, 0, 30), 3, 1);
    driver.Step(6);
    EXPECT_TRUE(shaker->isCameraShake());
    EXPECT_NE(rig->transform().localPosition, Vec3::Zero());
    EXPECT_LE((rig->transform().localPosition - shaker->originPos()).Length(), 3.0001f);
    EXPECT_NE(rig->transform().localEulerAngles.z, 0);

    speed->SetObjectPause(true);
    const Vec3 pos = rig->transform().localPosition;
    const float angle = rig->transform().localEulerAngles.z;
    const float left = shaker->shakeTime();
    // Longer than the 24 frames the shake has left. If its time ran on during the pause, it would
    // be over and the check after resuming would fail.
    driver.Step(40);
    EXPECT_EQ(rig->transform().localPosition, pos);
    EXPECT_FLOAT_EQ(rig->transform().localEulerAngles.z, angle);
    EXPECT_FLOAT_EQ(shaker->shakeTime(), left);

    speed->SetObjectPause(false);
    driver.Step(10);
    EXPECT_TRUE(shaker->isCameraShake()) << "the rest of the shake follows the pause";
    driver.Step(30);
    EXPECT_FALSE(shaker->isCameraShake());
    // The shake has to end exactly where it began, without a leftover offset or turn, or each
    // shake would shift the view further.
    EXPECT_EQ(rig->transform().localPosition, Vec3::Zero());
    EXPECT_FLOAT_EQ(rig->transform().localEulerAngles.z, 0);
    EXPECT_EQ(camera->transform().localPosition, Vec3::Zero()) << "the camera itself never shakes";
}

TEST_F(CameraScene, FailShakeIsPositionOnlyAndANewShakeRestarts) {
    // Here the seconds come first and the strength second, the reverse of the success shake.
    controller->ShakeCameraForFail(1, 0.6f);
    // The success shake turns the rig by a tween, so having none on it shows that this one moves
    // its position alone.
    EXPECT_EQ(Tweens::Count(*rig), 0u);
    driver.Step(20);
    EXPECT_LE(rig->transform().localPosition.Length(), 0.6001f);
    controller->ShakeCameraForFail(1, 0.6f);
    EXPECT_FLOAT_EQ(shaker->shakeTime(), 1);
    // 45 frames after the first shake began, which would have ended it at 30. The restarted one
    // has 5 frames left, and the next 8 take it past its end.
    driver.Step(25);
    EXPECT_TRUE(shaker->isCameraShake());
    driver.Step(8);
    EXPECT_FALSE(shaker->isCameraShake());
    EXPECT_FLOAT_EQ(rig->transform().localEulerAngles.z, 0);
}

// The whole game view as the cycle frames a small planet: the star layers, the background, the
// character at its game height and the planet risen to the collision point.
TEST(CameraWorld, FramedPlanetUnderTheCharacter) {
    test::TestDriver driver;
    TimeController::Instance()->InitTimeController();
    ResourceController* rc = ResourceController::Instance();
    GameObject* world = GameObject::Create("World");
    GameObject* rig = GameObject::Create("CameraShake", world);
    Camera* camera = GameObject::Create("Main Camera", rig)->AddComponent<Camera>();
    camera->transform().localPosition = Vec3(0, 0, -10);
    camera->orthographicSize = CameraScaler::GetCameraSizeForHeight(960);
    auto* background = GameObject::Create("Background", world)->AddComponent<SpriteRenderer>();
    background->sprite = rc->GetSpriteForKey("Sprites/Background/SpaceBackground");
    // Draw order from back to front: the background at -100, small stars at -95, big stars at -90
    // and the character at 50.
    background->sortingOrder = -100;
    background->transform().localScale = Vec3(2.2f, 1.05f, 0);
    GameObject* stars = GameObject::Create("BackgroundStar", world);
    stars->transform().localScale = Vec3(1.6f, 1.6f, 1);  // one tile column spans the zoomed-out view
    GameObject* tiles[6];
    // The first three are the big tiles and the last three the small ones, in the order
    // SetStarObjects expects them below.
    for (int i = 0; i < 6; ++i) {
        auto* r = GameObject::Create("Star" + std::to_string(i), stars)->AddComponent<SpriteRenderer>();
        r->sprite = rc->GetSpriteForKey(i < 3 ? "Sprites/Background/StarTileBig" : "Sprites/Background/StarTileSmall");
        r->sortingOrder = i < 3 ? -90 : -95;
        tiles[i] = r->gameObject();
    }
    auto* bg = world->AddComponent<BackgroundController>();
    bg->backgroundRenderer = background;
    bg->SetStarObjects(stars, tiles[0], tiles[1], tiles[2], tiles[3], tiles[4], tiles[5]);
    auto* controller = world->AddComponent<CameraController>();
    controller->targetCamera = camera;
    controller->SetBackgroundController(bg);

    auto* body = GameObject::Create("Player", world)->AddComponent<SpriteRenderer>();
    body->sprite = rc->GetSpriteForKey("Sprites/Characters/CatSheet", "Idle0");
    body->sortingOrder = 50;
    body->transform().localPosition = Vec3(0, 1.6f, 0);
    ASSERT_TRUE(body->sprite);

    // A 600 class planet (300-pixel picture drawn at radius 6), where the cycle's rise ends.
    auto* planet = GameObject::Create("Planet600", world)->AddComponent<SpriteRenderer>();
    planet->sprite = rc->GetSpriteForKey("Sprites/Planets/Planet05");
    planet->transform().localScale = Vec3(4, 4, 1);
    // The planet's centre is its radius of 6 (600 * 0.5 / 50) and a further 1.28 below the
    // character's position: 1.6 - 6 - 1.28 = -5.68.
    planet->transform().localPosition = Vec3(0, 1.6f - 600 * 0.5f / 50 - 1.28f, 0);
    driver.Step();

    bg->InitBGCtrler();
    bg->SetMoveSpeed();
    // The view is 1.1 times the planet's doubled class wide: 600 * 2 * 1.1 = 1320, a camera size
    // of 11.733. The 1.2 s that follow let the 1 s move finish.
    controller->StartCameraSizeAnimation(600 * 2 * 1.1f, 1, true);
    driver.StepSeconds(1.2);
    EXPECT_NEAR(camera->orthographicSize, CameraScaler::GetCalculatedCameraSize(CameraScaler::WidthToResolution(1320)),
                1e-3f);
    ASSERT_TRUE(driver.Screenshot(test::BuildDir() / "screenshots" / "game_view.png"));

    // The view is covered everywhere by the background, and the planet's top meets the feet.
    const float planetTop = planet->transform().localPosition.y + 6 * 0.9f;
    // Counting 0.9 of the radius as the planet's top gives -5.68 + 5.4 = -0.28, against feet at
    // 0.32. The gap of 0.6 is why the tolerance is 0.7.
    EXPECT_NEAR(planetTop, 1.6f - 1.28f, 0.7f);
    const float half = camera->orthographicSize;
    // Scaled along with the camera, the background reaches 4.8 * 1.05 * 11.733 / 4.8 = 12.32, just
    // above the 11.733 needed. Without the sync it would stay at 5.04 and leave the edges bare.
    const float bgHalfHeight = 9.6f / 2 * background->transform().localScale.y;
    EXPECT_GE(bgHalfHeight, half);
}

}  // namespace
}  // namespace ob
