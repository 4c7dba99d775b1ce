// HeadlessAudioDevice: the audio device of the headless backend and of tests. It makes no sound;
// it keeps a record of every live voice (clip, gain, pitch, loop, paused) so tests can check what
// would be heard. Time is kept by AudioSource, so timing is identical to the real device.
#pragma once

#include <map>
#include <string>

#include "platform/audio/IAudioDevice.h"

namespace ob {

class HeadlessAudioDevice : public IAudioDevice {
public:
    struct Voice {
        std::string clip;
        VoiceSettings settings;
        float offset = 0;
        bool paused = false;
    };

    const char* name() const override { return "headless"; }
    std::unique_ptr<IAudioClipData> Prepare(const AudioClip&) override { return nullptr; }
    VoiceId Start(const AudioClip& clip, IAudioClipData* data, float offsetSeconds,
                  const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override { _voices.erase(voice); }
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;

    const std::map<VoiceId, Voice>& voices() const { return _voices; }
    const Voice* Find(VoiceId voice) const;
    // Live voices that are not paused and not at gain 0.
    size_t AudibleCount() const;
    uint64_t startedCount() const { return _started; }

private:
    std::map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
    uint64_t _started = 0;
};

}  // namespace ob
