// SoundController: volumes and mutes over both pools, pool growth and reuse, pause of object
// effects, the music one-shot with its callback on the engine clock, and the saved options.
#include <gtest/gtest.h>

#include "data/DataController.h"
#include "frame/SoundController.h"
#include "frame/TimeController.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// 30 frames per second: a clip of n/30 s lasts n frames.
AudioClipPtr Clip(const char* name, int frames) { return AudioClip::CreateSilent(name, frames * 1470, 44100); }

// Builds a SoundController with a music player on a child object, over a headless device whose
// voices can be inspected. The helper above turns frame counts into clip lengths: at 44100 samples
// and 30 frames a second, one frame is 1470 samples.
class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::Install(std::make_unique<HeadlessAudioDevice>());
        // AudioDevice owns the device; this is a plain pointer to it, and the cast holds because a
        // HeadlessAudioDevice was installed just before.
        device = static_cast<HeadlessAudioDevice*>(&AudioDevice::Current());
        GameObject* root = GameObject::Create("SoundController");
        sound = root->AddComponent<SoundController>();
        music = GameObject::Create("BGMPlayer", root)->AddComponent<AudioSource>();
        sound->SetBGMPlayer(music);
        // Run now, since Start overwrites settings made earlier; if it ran later it would undo
        // what a test had set.
        driver.Step(1);  // Start: options applied
    }

    test::TestDriver driver;
    HeadlessAudioDevice* device = nullptr;
    SoundController* sound = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(SoundControllerTest, InstanceIsTheLastCreated) {
    EXPECT_EQ(SoundController::Instance(), sound);
    // Creating a second controller is enough to replace the instance; nothing has to be destroyed
    // first.
    auto* second = GameObject::Create("Second")->AddComponent<SoundController>();
    EXPECT_EQ(SoundController::Instance(), second);
}

TEST_F(SoundControllerTest, VolumesAreClampedAndReachThePlayers) {
    struct Case {
        int percent;
        float expected;
    } cases[] = {{150, 1}, {-5, 0}, {50, 0.5f}, {100, 1}, {0, 0}};
    for (const auto& c : cases) {
        // An int is a percentage, limited to 0-100: 150 gives 1, -5 gives 0 and 50 gives 0.5.
        sound->SetBGMVolume(c.percent);
        EXPECT_FLOAT_EQ(sound->BGMVolume(), c.expected) << c.percent;
        EXPECT_FLOAT_EQ(music->volume, c.expected);
        sound->SetSFXVolume(c.percent);
        EXPECT_FLOAT_EQ(sound->SFXVolume(), c.expected) << c.percent;
    }
    // A float picks the overload that takes a fraction: 1.5 is cut to 1, and 0.25 is kept as it
    // is. An int 1 here would mean one percent.
    sound->SetBGMVolume(1.5f);
    EXPECT_FLOAT_EQ(sound->BGMVolume(), 1);
    sound->SetBGMVolume(0.25f);
    EXPECT_FLOAT_EQ(sound->BGMVolume(), 0.25f);
}

TEST_F(SoundControllerTest, OverlappingEffectsGrowThePoolAndIdlePlayersAreReused) {
    AudioSource* a = sound->PlayObjectSFXSound(Clip("short", 5));
    AudioSource* b = sound->PlayObjectSFXSound(Clip("long", 60));
    AudioSource* c = sound->PlayObjectSFXSound(Clip("long", 60));
    ASSERT_EQ(sound->sfxPlayerList().size(), 3u);
    EXPECT_EQ(a->gameObject()->name, "SFXPlayer0");
    EXPECT_EQ(b->gameObject()->name, "SFXPlayer1");
    EXPECT_EQ(c->gameObject()->name, "SFXPlayer2");
    EXPECT_EQ(a->gameObject()->parent(), sound->gameObject());
    EXPECT_FALSE(a->loop);
    // After six frames the 5-frame clip is over and the 60-frame ones go on, so the next effect
    // must take the first player instead of adding a fourth.
    driver.Step(6);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(sound->PlayObjectSFXSound(Clip("again", 5)), a);
    EXPECT_EQ(sound->sfxPlayerList().size(), 3u);
    // The interface pool is separate and named after itself.
    EXPECT_EQ(sound->PlayUISFXSound(Clip("click", 3))->gameObject()->name, "UISFXPlayer0");
}

TEST_F(SoundControllerTest, MutedEffectsPlayMutedAndUnmuteReachesEveryPlayer) {
    sound->SetSFXMute(true);
    AudioSource* a = sound->PlayObjectSFXSound(Clip("a", 30));
    AudioSource* b = sound->PlayUISFXSound(Clip("b", 30));
    EXPECT_TRUE(a->mute);
    EXPECT_TRUE(b->mute);
    // Muted effects still run, so unmuting midway makes them heard; not starting them would leave
    // nothing to unmute.
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(device->AudibleCount(), 0u);
    sound->SetSFXMute(false);
    EXPECT_FALSE(a->mute);
    EXPECT_FALSE(b->mute);
    driver.Step(1);
    EXPECT_EQ(device->AudibleCount(), 2u);
}

TEST_F(SoundControllerTest, PausingObjectEffectsLeavesInterfaceClicksPlaying) {
    AudioSource* world = sound->PlayObjectSFXSound(Clip("crack", 30));
    AudioSource* click = sound->PlayUISFXSound(Clip("click", 30));
    sound->PauseObjectSFXSound();
    EXPECT_FALSE(world->isPlaying());
    EXPECT_TRUE(click->isPlaying());
    driver.Step(10);
    sound->UnPauseObjectSFXSound();
    EXPECT_TRUE(world->isPlaying());
    // Paused in the frame it was started, so its position is still 0 and the ten frames of pause
    // added nothing.
    EXPECT_NEAR(world->time(), 0, 1e-6);
    sound->StopUISFXSound();
    EXPECT_FALSE(click->isPlaying());
}

TEST_F(SoundControllerTest, VolumeChangeAppliesToPlayersAlreadyPlaying) {
    AudioSource* a = sound->PlayObjectSFXSound(Clip("a", 60));
    sound->SetSFXVolume(30);
    EXPECT_FLOAT_EQ(a->volume, 0.3f);
    driver.Step(1);
    // This effect is the only sound the test starts, so the first voice is its own.
    EXPECT_FLOAT_EQ(device->voices().begin()->second.settings.gain, 0.3f);
}

TEST_F(SoundControllerTest, MusicPlaysWithCurrentSettings) {
    sound->SetBGMVolume(40);
    sound->SetBGMMute(true);
    EXPECT_EQ(sound->PlayBGM(Clip("home", 90)), music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->mute);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    sound->PauseBGM();
    EXPECT_FALSE(music->isPlaying());
    sound->UnPauseBGM();
    EXPECT_TRUE(music->isPlaying());
    sound->StopBGM();
    EXPECT_FALSE(music->isPlaying());
    sound->SetBGMPlayer(nullptr);
    EXPECT_EQ(sound->PlayBGM(false), nullptr);
}

TEST_F(SoundControllerTest, MusicCallbackWaitsTheClipOnTheEngineClockThroughPauses) {
    sound->PlayBGM(Clip("home", 300));
    int called = 0;
    // Both pauses are on to show that the wait does not run on the time controller's clock; if it
    // did, the callback would not come.
    TimeController::Instance()->SetObjectPause(true);
    TimeController::Instance()->SetGlobalPause(true);
    sound->PlayBGMWithCallback(Clip("fanfare", 20), [&] { ++called; });
    EXPECT_EQ(music->clip->name, "home");  // the music clip stays
    // The clip lasts 20 frames: after 19 it is not yet over, and after 21 the callback has come
    // once.
    driver.Step(19);
    EXPECT_EQ(called, 0);
    driver.Step(2);
    EXPECT_EQ(called, 1);
    TimeController::Instance()->InitTimeController();
    driver.Step(30);
    EXPECT_EQ(called, 1);
}

TEST_F(SoundControllerTest, StartAppliesTheSavedOptionVolumes) {
    DataController::Instance()->SetBGMVolume(40);
    DataController::Instance()->SetSFXVolume(70);
    auto* fresh = GameObject::Create("Fresh")->AddComponent<SoundController>();
    // Set before Start has run, so that the saved options can be seen to replace it.
    fresh->SetSFXMute(true);
    driver.Step(1);
    EXPECT_FLOAT_EQ(fresh->BGMVolume(), 0.4f);
    EXPECT_FLOAT_EQ(fresh->SFXVolume(), 0.7f);
    EXPECT_FALSE(fresh->SFXMute());
}

}  // namespace
}  // namespace ob
