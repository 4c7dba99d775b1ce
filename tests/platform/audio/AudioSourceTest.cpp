// Audio sources on the headless device: exact timing by engine time, pause, loops, one-shots,
// settings reaching the device, and clip headers read from WAV and Ogg bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/io/Resources.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Builds small WAV and Ogg files in memory to test how clips read their headers, and plays clips
// through an AudioSource on a headless device. Put32 and Put16 write little-endian numbers, from
// which Wav and OggPage assemble the containers that go to AudioClip::FromBytes. In the playback
// tests the source keeps its time from the frames the driver steps, and the device only records
// voices and their settings. That makes the moment a sound ends exact to the frame, with no real
// sound or waiting.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A silent 16-bit PCM file: each frame takes channels * 2 bytes, so 52920 stereo frames give
// 211680 data bytes. The optional chunk sits between the format and the data, which makes the
// reader walk the chunks instead of assuming a fixed data offset.
std::string Wav(uint32_t frames, uint32_t rate, uint16_t channels, bool extraChunk = false) {
    std::string fmt;
    Put16(fmt, 1);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * 2);
    Put16(fmt, static_cast<uint16_t>(channels * 2));
    Put16(fmt, 16);
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    if (extraChunk) {
        body += "LIST";
        // The size field holds the true length, 3, while the chunk takes up 4 bytes with its pad.
        // A reader that skips only 3 loses its place before the data chunk.
        Put32(body, 3);
        body += "abc";
        body.push_back('\0');  // pad to even
    }
    body += "data";
    Put32(body, frames * channels * 2);
    body.append(frames * channels * 2u, '\0');
    std::string out = "RIFF";
    // The RIFF size counts what follows it, including the WAVE tag, but not the first 8 bytes.
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// One page holding one packet in a single segment. The length goes into one byte, and 255 would
// mean that the packet continues, so packets must stay below 255 bytes; the callers use 30 and 10.
// The checksum is left at zero, so these pages suit only a reader that does not verify it.
std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p.push_back('\0');
    p.push_back('\2');
    // The granule position is 64 bits wide, low byte first; on the last page it carries the total
    // sample count.
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<char>((granule >> (8 * i)) & 0xFF));
    p.append(12, '\0');  // serial, sequence, checksum
    p.push_back(1);
    p.push_back(static_cast<char>(packet.size()));
    return p + packet;
}

std::string Ogg(uint64_t samples, uint32_t rate, uint8_t channels) {
    // The hex escape ends at the v, which is not a hex digit, so this is the byte 1 followed by
    // the word.
    std::string id = "\x01vorbis";
    Put32(id, 0);
    id.push_back(static_cast<char>(channels));
    Put32(id, rate);
    // The fields so far take 16 bytes; zeros fill the identification header up to its full 30.
    id.append(30 - id.size(), '\0');
    // The middle page carries half the count, so a reader that stops before the last page reports
    // half the length: 96000 samples at 48000 would come out as 1 s instead of 2.
    return OggPage(0, id) + OggPage(samples / 2, std::string(10, 'x')) + OggPage(samples, std::string(10, 'y'));
}

TEST(AudioClipTest, TruncatedAndCorruptedHeadersAreRejectedOrShort) {
    // Every prefix and every single-byte corruption of the headers either parses to a clip no
    // longer than the original or is refused with a reason; none may read past the bytes.
    const std::string wav = Wav(64, 8000, 1, true);
    const std::string ogg = Ogg(800, 8000, 1);
    for (const std::string* file : {&wav, &ogg}) {
        auto whole = AudioClip::FromBytes("whole", *file);
        ASSERT_TRUE(whole);
        // Cut lengths run from the empty file to one byte short of the whole.
        for (size_t n = 0; n < file->size(); ++n) {
            std::string error;
            auto clip = AudioClip::FromBytes("cut", file->substr(0, n), &error);
            if (clip) {
                // A cut inside the sample data may still parse, but it must not claim more samples
                // than the whole file has.
                EXPECT_LE(clip->samples(), whole->samples()) << n;
            } else {
                EXPECT_FALSE(error.empty()) << n;
            }
        }
        // 80 bytes cover the 56 bytes of WAV headers and, for Ogg, the 58-byte first page and part
        // of the second.
        for (size_t i = 0; i < std::min<size_t>(file->size(), 80); ++i) {
            std::string bad = *file;
            // XOR with a nonzero value changes the byte whatever it was, so no round repeats the
            // intact file.
            bad[i] = static_cast<char>(bad[i] ^ 0xA5);
            std::string error;
            if (!AudioClip::FromBytes("bad", bad, &error)) {
                EXPECT_FALSE(error.empty()) << i;
            }
        }
    }
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current device is global. A new one for each test starts without voices, and the
        // cast on the next line is valid only because this exact type has just been installed.
        AudioDevice::Install(std::make_unique<HeadlessAudioDevice>());
        device = static_cast<HeadlessAudioDevice*>(&AudioDevice::Current());
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }

    test::TestDriver driver;  // 30 frames per second
    HeadlessAudioDevice* device = nullptr;
    AudioSource* source = nullptr;
};

TEST(AudioClipTest, HeadersGiveExactLengths) {
    std::string error;
    auto wav = AudioClip::FromBytes("w", Wav(52920, 44100, 2, true), &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->samples(), 52920);
    EXPECT_EQ(wav->channels(), 2);
    // 52920 / 44100 = 1.2 s. It counts frames, so the second channel does not double the length.
    EXPECT_DOUBLE_EQ(wav->lengthSeconds(), 1.2);

    auto ogg = AudioClip::FromBytes("o", Ogg(96000, 48000, 1), &error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_EQ(ogg->frequency(), 48000);
    EXPECT_DOUBLE_EQ(ogg->lengthSeconds(), 2.0);

    // Three ways to fail: no known container, a WAV cut right after the size of its format chunk,
    // and an Ogg tag with no page behind it.
    for (const std::string& bad : {std::string("hello"), Wav(10, 44100, 1).substr(0, 20), std::string("OggS")}) {
        EXPECT_FALSE(AudioClip::FromBytes("bad", bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOfEngineTime) {
    source->clip = AudioClip::FromBytes("beep", Wav(52920, 44100, 1));
    int finished = 0;
    source->onFinished.Add([&] { ++finished; });
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(device->voices().size(), 1u);
    // 1.2 s are 36 frames, so after 35 the clip must still sound, and the next frame ends it.
    driver.Step(35);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 35.0f / 30, 1e-4);
    driver.Step(1);  // 36 frames = 1.2 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(device->voices().empty());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndUnpauseGoesOn) {
    source->clip = AudioClip::CreateSilent("s", 44100);  // 1 s
    source->Play();
    driver.Step(10);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Pausing keeps the voice on the device and only flags it; stopping would remove it.
    EXPECT_TRUE(device->voices().begin()->second.paused);
    driver.Step(60);
    EXPECT_NEAR(source->time(), 10.0f / 30, 1e-4);
    source->UnPause();
    // 10 frames were played before the pause, so 19 more make 29 of the 30, and one more finishes
    // the second.
    driver.Step(19);
    EXPECT_TRUE(source->isPlaying());
    driver.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesTimeAndLoopsWrap) {
    source->clip = AudioClip::CreateSilent("s", 44100);
    source->pitch = 2;
    source->Play();
    // At pitch 2 the one-second clip is used up in half a second, 15 frames.
    driver.Step(15);
    EXPECT_FALSE(source->isPlaying());

    // A speed change on a sounding clip restarts its voice at the same place.
    source->Play();
    driver.Step(6);
    source->pitch = 0.5f;
    driver.Step(1);
    ASSERT_EQ(device->voices().size(), 1u);
    // 6 frames at double speed are 12/30 = 0.4 s into the clip, and the new voice starts there.
    // The single voice counted above shows that the old one was removed.
    EXPECT_NEAR(device->voices().begin()->second.offset, 12.0f / 30, 1e-4);
    EXPECT_FLOAT_EQ(device->voices().begin()->second.settings.pitch, 0.5f);

    source->pitch = 1;
    source->loop = true;
    source->Play();
    // Play started again from the beginning, so 45 frames are 1.5 s and wrap round to 0.5.
    driver.Step(45);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    EXPECT_TRUE(device->voices().begin()->second.settings.loop);
}

TEST_F(AudioSourceTest, SettingsReachPlayingVoicesAndMuteIsSilence) {
    source->clip = AudioClip::CreateSilent("s", 44100 * 5);
    source->volume = 0.5f;
    source->Play();
    EXPECT_FLOAT_EQ(device->voices().begin()->second.settings.gain, 0.5f);
    source->volume = 0.8f;
    // Play hands over the settings at once, but a later change to a field reaches the voice only
    // with the next step.
    driver.Step(1);
    EXPECT_FLOAT_EQ(device->voices().begin()->second.settings.gain, 0.8f);
    source->mute = true;
    driver.Step(1);
    EXPECT_FLOAT_EQ(device->voices().begin()->second.settings.gain, 0);
    EXPECT_EQ(device->AudibleCount(), 0u);
    EXPECT_TRUE(source->isPlaying());  // muted sounds still run their time
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopTogether) {
    source->clip = AudioClip::CreateSilent("music", 44100 * 10);
    source->Play();
    source->PlayOneShot(AudioClip::CreateSilent("click", 4410), 0.5f);  // 0.1 s
    EXPECT_EQ(device->voices().size(), 2u);
    driver.Step(3);
    EXPECT_EQ(device->voices().size(), 1u);
    // The one-shot has its own voice and leaves the source's clip as it was.
    EXPECT_EQ(source->clip->name, "music");

    source->Stop();
    source->PlayOneShot(AudioClip::CreateSilent("click", 4410));
    EXPECT_TRUE(source->isPlaying());  // a one-shot alone counts as playing
    driver.Step(3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsTheSound) {
    source->clip = AudioClip::CreateSilent("s", 44100);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->voices().empty());
    source->Play();  // refused: nothing would keep its time
    // Refused like Play above: with the object inactive no voice is created.
    source->PlayOneShot(source->clip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->voices().empty());
    source->gameObject()->SetActive(true);
    source->playOnAwake = true;
    // playOnAwake acts when the object becomes active, so it is switched off and on again after
    // the flag is set.
    source->gameObject()->SetActive(false);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoadReadsTheAssetFolderAndMissingFilesGiveNull) {
    const auto dir = test::MakeTempDir("ob-audio");
    std::filesystem::create_directories(dir / "Sounds");
    {
        // The stream lives in a block of its own so that it is closed, and its bytes written out,
        // before Load opens the file. Binary mode keeps sample bytes from being changed as line
        // ends.
        std::ofstream f(dir / "Sounds" / "Hit.wav", std::ios::binary);
        const std::string w = Wav(22050, 44100, 1);
        f.write(w.data(), static_cast<std::streamsize>(w.size()));
    }
    // The root is shared by the whole process, so it is remembered here and put back below.
    const auto old = Resources::Root();
    Resources::SetRoot(dir);
    auto clip = AudioClip::Load("Sounds/Hit");
    // An EXPECT with a guard instead of an ASSERT, which would return at once and leave the
    // changed root and the temporary folder behind.
    EXPECT_TRUE(clip);
    if (clip) {
        EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    }
    EXPECT_FALSE(AudioClip::Load("Sounds/Missing"));
    Resources::SetRoot(old);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob
