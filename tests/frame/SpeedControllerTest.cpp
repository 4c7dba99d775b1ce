// SpeedController: a pause or speed change of a time line reaches its animators, the object
// sound effects and the camera's value animations, and nothing of the other line.
#include <gtest/gtest.h>

#include "frame/AnimatorController.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/AnimationBuilder.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/Tweens.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Builds a small scene with one animator on the object line, one on the interface line, a sound
// controller and a camera, all handed to one SpeedController. Both animators play the same
// controller, so a difference between them comes from the line they are listed under.
class SpeedControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tweens are held outside the fixture, so leftovers from another test would go on
        // here; TearDown clears them for the same reason.
        TweenManager::Clear();
        AudioDevice::Install(std::make_unique<HeadlessAudioDevice>());
        // Sets the pauses off and both speeds to 1, whatever ran before.
        TimeController::Instance()->InitTimeController();
        // A full turn in one second, 12 degrees a frame, so a planet that fails to stop shows up
        // after a single step.
        auto clip = ClipBuilder("Spin")
                        .Loop()
                        .Length(1)
                        .Key("", AnimProperty::RotationZ, 0, 0)
                        .Key("", AnimProperty::RotationZ, 1, 360)
                        .Build();
        auto rac = ControllerBuilder("Spin").State("Spin", clip).Build();
        GameObject* scene = GameObject::Create("GameScene");
        worldAnimator = GameObject::Create("Planet", scene)->AddComponent<Animator>(rac);
        uiAnimator = GameObject::Create("Panel", scene)->AddComponent<Animator>(rac);
        animators = scene->AddComponent<AnimatorController>();
        // The lists decide which line an animator follows; an animator on neither list is not
        // touched by the SpeedController.
        animators->objectAnimatorList.push_back(worldAnimator);
        animators->uiAnimatorList.push_back(uiAnimator);
        sound = GameObject::Create("Sound", scene)->AddComponent<SoundController>();
        camera = GameObject::Create("Camera", scene);
        speed = scene->AddComponent<SpeedController>();
        speed->SetAnimatorController(animators);
        speed->SetSoundController(sound);
        speed->cameraObject = camera;
        driver.Step(1);
    }
    void TearDown() override { TweenManager::Clear(); }

    test::TestDriver driver;
    Animator* worldAnimator = nullptr;
    Animator* uiAnimator = nullptr;
    AnimatorController* animators = nullptr;
    SoundController* sound = nullptr;
    GameObject* camera = nullptr;
    SpeedController* speed = nullptr;
};

TEST_F(SpeedControllerTest, ObjectPauseStopsTheWorldAndLeavesTheInterface) {
    AudioSource* crack = sound->PlayObjectSFXSound(AudioClip::CreateSilent("crack", 44100));
    AudioSource* click = sound->PlayUISFXSound(AudioClip::CreateSilent("click", 44100));
    Tweens::ShakeRotation(camera->transform(), 1, Vec3(0, 0, 30));
    // Gets the shake and the spin under way, so that the values taken below are from the middle of
    // a movement.
    driver.Step(3);
    speed->SetObjectPause(true);
    EXPECT_TRUE(TimeController::Instance()->ObjectPause());
    EXPECT_FLOAT_EQ(worldAnimator->speed, 0);
    EXPECT_FLOAT_EQ(uiAnimator->speed, 1);
    EXPECT_FALSE(crack->isPlaying());
    EXPECT_TRUE(click->isPlaying());

    // Taken right after the pause and compared ten frames later, when a running planet would have
    // turned another 120 degrees.
    const float shake = camera->transform().localEulerAngles.z;
    const float world = worldAnimator->gameObject()->transform().localEulerAngles.z;
    driver.Step(10);
    EXPECT_FLOAT_EQ(camera->transform().localEulerAngles.z, shake);
    EXPECT_FLOAT_EQ(worldAnimator->gameObject()->transform().localEulerAngles.z, world);

    speed->SetObjectPause(false);
    EXPECT_TRUE(crack->isPlaying());
    // The one-second shake had 3 frames before the pause and gets 30 after it, 33 in total against
    // the 30 it needs.
    driver.Step(30);
    EXPECT_FLOAT_EQ(camera->transform().localEulerAngles.z, 0);  // the shake finished after the pause
    EXPECT_EQ(Tweens::Count(*camera), 0u);
}

TEST_F(SpeedControllerTest, UnpauseRestoresTheCurrentObjectSpeedNotOne) {
    speed->SetObjectSpeed(2);
    EXPECT_FLOAT_EQ(TimeController::Instance()->ObjectSpeed(), 2);
    EXPECT_FLOAT_EQ(worldAnimator->speed, 2);
    // The pause sets the animator's speed to 0, so the 2 has to be kept elsewhere to come back.
    speed->SetObjectPause(true);
    speed->SetObjectPause(false);
    EXPECT_FLOAT_EQ(worldAnimator->speed, 2);
    EXPECT_FLOAT_EQ(uiAnimator->speed, 1);
}

TEST_F(SpeedControllerTest, InterfacePauseAndSpeedTouchOnlyTheInterfaceAnimators) {
    speed->SetUISpeed(3);
    EXPECT_FLOAT_EQ(uiAnimator->speed, 3);
    speed->SetUIPause(true);
    EXPECT_TRUE(TimeController::Instance()->UIPause());
    EXPECT_FLOAT_EQ(uiAnimator->speed, 0);
    EXPECT_FLOAT_EQ(worldAnimator->speed, 1);
    speed->SetUIPause(false);
    EXPECT_FLOAT_EQ(uiAnimator->speed, 3);
}

TEST_F(SpeedControllerTest, EmptyListsChangeOnlyTheTimeController) {
    // The animators still exist and play; taken off the lists, they must keep speed 1 while the
    // time controller moves to 2.
    animators->objectAnimatorList.clear();
    animators->uiAnimatorList.clear();
    speed->SetObjectSpeed(2);
    speed->SetUISpeed(2);
    speed->SetObjectPause(true);
    EXPECT_FLOAT_EQ(worldAnimator->speed, 1);
    EXPECT_FLOAT_EQ(uiAnimator->speed, 1);
    EXPECT_FLOAT_EQ(TimeController::Instance()->ObjectSpeed(), 2);
    EXPECT_FLOAT_EQ(TimeController::Instance()->UISpeed(), 2);
    EXPECT_TRUE(TimeController::Instance()->ObjectPause());

    // Without any scene references at all, only the time controller moves either.
    auto* bare = GameObject::Create("Bare")->AddComponent<SpeedController>();
    // This one has no animators, sound or camera set. It clears the pause made through the other
    // SpeedController, since both act on the same TimeController.
    bare->SetObjectPause(false);
    EXPECT_FALSE(TimeController::Instance()->ObjectPause());
}

}  // namespace
}  // namespace ob
