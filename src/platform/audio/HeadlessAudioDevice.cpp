/*
 * Voices live in a map keyed by id: Start adds an entry, while Update and SetPaused change one and
 * skip an id that is not in the map, so a late call for a stopped voice changes nothing.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include "platform/audio/AudioClip.h"

namespace ob {

VoiceId HeadlessAudioDevice::Start(const AudioClip& clip, IAudioClipData*, float offsetSeconds,
                                   const VoiceSettings& settings) {
    const VoiceId id = _next++;
    // Unsigned wrap-around after the highest id would hand out kNoVoice next, so numbering resumes
    // at 1.
    if (_next == kNoVoice) _next = 1;
    _voices[id] = Voice{clip.name, settings, offsetSeconds, false};
    ++_started;
    return id;
}

void HeadlessAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.paused = paused;
}

void HeadlessAudioDevice::Update(VoiceId voice, const VoiceSettings& settings) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.settings = settings;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

size_t HeadlessAudioDevice::AudibleCount() const {
    size_t n = 0;
    for (const auto& [id, v] : _voices)
        if (!v.paused && v.settings.gain > 0) ++n;
    return n;
}

}  // namespace ob
