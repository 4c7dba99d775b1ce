// The desktop audio device: SDL2_mixer, every clip decoded once into a mixer chunk (WAV and Ogg
// Vorbis), each voice on its own mixer channel. Pitch other than 1 plays a resampled copy of the
// chunk (made once per clip and pitch step); a pitch change on a sounding voice applies from its
// next start. Who opens it: the app after the SDL backend is up (`InstallDefault`). Times are
// kept by AudioSource, so a voice the mixer ends early is simply silent until its source stops it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/IAudioDevice.h"

namespace ob {

class SdlMixerAudioDevice : public IAudioDevice {
public:
    // Opens the default output (44.1 kHz stereo). nullptr (and `error`) when there is none.
    static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error = nullptr, int channels = 32);
    // Opens the device and installs it; on failure logs and keeps the silent device. True when opened.
    static bool InstallDefault();

    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    const char* name() const override { return "sdl2_mixer"; }
    std::unique_ptr<IAudioClipData> Prepare(const AudioClip& clip) override;
    VoiceId Start(const AudioClip& clip, IAudioClipData* data, float offsetSeconds,
                  const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;

    // Whether the mixer still sounds the voice (tests; the game reads its sources instead).
    bool IsSounding(VoiceId voice) const;
    int frequency() const { return _frequency; }

private:
    SdlMixerAudioDevice() = default;
    int ChannelOf(VoiceId voice) const;
    void Release(int channel);

    struct Channel;
    std::vector<std::unique_ptr<Channel>> _channels;
    int _frequency = 0;
    uint16_t _format = 0;
    int _outChannels = 0;
    uint32_t _serial = 0;
};

}  // namespace ob
