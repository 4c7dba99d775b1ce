// The SDL2_mixer device on SDL's dummy output: clips decode, voices start, pause, resume, stop
// and end, and a source drives it as it drives the headless device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/backend/sdl/audio/SdlMixerAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Builds a mono 16-bit PCM WAV in memory, so the tests need no sound file. The part after "RIFF"
// is put together first because its length goes into the header: 44100 frames give 88200 data
// bytes plus 36 bytes of chunk headers, so 88236.
std::string Wav(uint32_t frames) {
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string b = "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 44100);
    put32(b, 88200);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, frames * 2);
    // A sawtooth that repeats every 100 frames, 441 Hz at this rate. Its peak is 99 * 300 = 29700,
    // which still fits a signed 16-bit sample.
    for (uint32_t i = 0; i < frames; ++i) put16(b, static_cast<uint16_t>((i % 100) * 300));
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(b.size()));
    return out + b;
}

class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Open, since SDL reads the driver's name when it starts its audio; the
        // 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        auto d = SdlMixerAudioDevice::Open(&error);
        // A skip here keeps the test body from running, so no test sees the null device; TearDown
        // runs all the same.
        if (!d) GTEST_SKIP() << "no SDL audio: " << error;
        // Taken before the move: Install gets the ownership, and this plain pointer is good only
        // until TearDown installs null.
        device = d.get();
        AudioDevice::Install(std::move(d));
    }
    void TearDown() override { AudioDevice::Install(nullptr); }

    SdlMixerAudioDevice* device = nullptr;
};

TEST_F(SdlMixerAudioDeviceTest, VoicesStartPauseAndStop) {
    // Two seconds of sound, long enough that neither voice should run out between the checks.
    auto clip = AudioClip::FromBytes("tone", Wav(44100 * 2));
    ASSERT_TRUE(clip);
    auto data = device->Prepare(*clip);
    ASSERT_NE(data, nullptr);
    const VoiceId a = device->Start(*clip, data.get(), 0, {});
    const VoiceId b = device->Start(*clip, data.get(), 1.5f, {0.5f, 2.0f, false});
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device->IsSounding(a));
    device->SetPaused(a, true);
    EXPECT_FALSE(device->IsSounding(a));
    device->SetPaused(a, false);
    EXPECT_TRUE(device->IsSounding(a));
    device->Stop(a);
    EXPECT_FALSE(device->IsSounding(a));
    device->Stop(a);  // twice is harmless
    EXPECT_TRUE(device->IsSounding(b));
    device->Stop(b);
}

TEST_F(SdlMixerAudioDeviceTest, UndecodableBytesPlaySilentlyInTime) {
    // The device has no decoded data for this clip, so DataFor gives null. The source must still
    // report that it plays, and be done after three driver steps.
    auto clip = AudioClip::CreateSilent("code-made", 4410);
    EXPECT_EQ(clip->DataFor(*device, AudioDevice::Generation()), nullptr);
    test::TestDriver driver;
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    driver.Step(3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, SourceDrivesTheMixer) {
    test::TestDriver driver;
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::FromBytes("tone", Wav(44100));
    source->Play();
    driver.Step(10);
    source->Pause();
    driver.Step(10);
    source->UnPause();
    // The ten paused steps must not end the clip, and after UnPause the source counts as playing
    // again.
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace ob
