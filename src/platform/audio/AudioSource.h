// AudioSource: a sound player on an object. It plays one clip (looping or not) and any number of
// one-shot sounds over it, and keeps their time by the engine's frame delta times `pitch`
// (advanced at the AfterUpdate hook; a sound started during a frame starts counting on the next
// one), so a 1.2 s clip ends after exactly 1.2 s of engine time on every device. The public
// settings are applied to the device once per frame. Disabling the source stops it.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ob {

class AudioSource : public Copyable<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1;  // 0..1
    bool mute = false;
    bool loop = false;
    float pitch = 1;  // playback speed; 0 holds the sound where it is
    bool playOnAwake = false;

    // Plays `clip` from its start (restarting it if it plays).
    void Play();
    // Plays `c` once at volume × volumeScale without touching `clip` or its playback.
    void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
    // Stops the clip and every one-shot; time returns to 0.
    void Stop();
    void Pause();
    void UnPause();

    // The clip or a one-shot is sounding (false while paused).
    bool isPlaying() const;
    bool isPaused() const { return _paused; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(_main.time); }
    void SetTime(float seconds);

    // The clip (not a one-shot) played to its end without looping.
    Event<> onFinished;

    // Engine seconds since the last call; the audio system calls it each frame.
    void Advance(float deltaSeconds);
    // Pushes changed settings to the device now (also done every frame).
    void ApplySettings();

    std::string TypeName() const override { return "AudioSource"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceId id = kNoVoice;
        uint64_t generation = 0;  // device generation of `id`
        double time = 0;
        float gainScale = 1;
        bool playing = false;
        uint64_t startFrame = 0;
        VoiceSettings applied;
    };

    VoiceSettings SettingsFor(const Voice& v, bool looping) const;
    void StartVoice(Voice& v, bool looping);
    void StopVoice(Voice& v);
    bool Step(Voice& v, double delta, bool looping);

    Voice _main;
    std::vector<Voice> _oneShots;
    bool _paused = false;
    bool _registered = false;
};

}  // namespace ob
