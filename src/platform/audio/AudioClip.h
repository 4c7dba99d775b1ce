// AudioClip: one sound (WAV or Ogg Vorbis file) with its length, rate and channels read from the
// file itself, so timing is exact on every device. The file's bytes are kept and handed to the
// current audio device on first play (the device decodes them its own way; the headless device
// needs nothing). Clips are shared by std::shared_ptr between sources and caches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ob {

class IAudioDevice;

// What a device keeps for a clip it can play (decoded samples, a mixer chunk).
class IAudioClipData {
public:
    virtual ~IAudioClipData() = default;
};

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    // Resource path without extension ("Sounds/Click"); ".wav" then ".ogg". nullptr when missing
    // or unreadable (logged).
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    // From a file's bytes; nullptr (and `error`) when the format is not understood.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::string bytes, std::string* error = nullptr);
    // A silent clip made in code (tests, placeholders): `samples` frames at `frequency`.
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, int64_t samples, int frequency = 44100,
                                                   int channels = 1);

    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return _frequency > 0 ? static_cast<double>(_samples) / _frequency : 0; }
    int64_t samples() const { return _samples; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    const std::string& fileBytes() const { return _bytes; }
    // "wav", "ogg" or "" for code-made clips.
    const std::string& format() const { return _format; }

    // The device's data for this clip, prepared on first use by that device.
    IAudioClipData* DataFor(IAudioDevice& device, uint64_t deviceGeneration) const;

private:
    int64_t _samples = 0;
    int _frequency = 0;
    int _channels = 0;
    std::string _format;
    std::string _bytes;
    mutable std::unique_ptr<IAudioClipData> _data;
    mutable uint64_t _dataGeneration = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace ob
