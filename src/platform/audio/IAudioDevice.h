// IAudioDevice: where sounds are heard. AudioSource keeps the time of every sound itself (by the
// engine's frame clock, so game timing never depends on the sound card) and tells the device to
// start, pause, change and stop voices. Two devices: the SDL2_mixer one of the desktop backend
// and HeadlessAudioDevice (silent, records what it is told). AudioDevice holds the current one.
// Gains are 0..1 (mute is gain 0); pitch scales speed and tone (1 is normal). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace ob {

using VoiceId = uint32_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceSettings {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool operator==(const VoiceSettings&) const = default;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual const char* name() const = 0;
    // Turns a clip's file bytes into what this device plays; nullptr when it has no use for them
    // or cannot decode them (the voice then plays silently, in time).
    virtual std::unique_ptr<IAudioClipData> Prepare(const AudioClip& clip) = 0;
    // Starts a voice `offsetSeconds` into the clip. kNoVoice when the device cannot (out of voices).
    virtual VoiceId Start(const AudioClip& clip, IAudioClipData* data, float offsetSeconds,
                          const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // Gain and loop of a sounding voice; a new pitch comes as a new voice started where the old was.
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
};

class AudioDevice {
public:
    // The installed device; a HeadlessAudioDevice until a backend installs another.
    static IAudioDevice& Current();
    // Replaces the device (null: back to a headless one). Voices of the old device are dropped.
    static void Install(std::unique_ptr<IAudioDevice> device);
    // Changes whenever the device is replaced, so voices and clip data of an old one are known stale.
    static uint64_t Generation();
};

}  // namespace ob
