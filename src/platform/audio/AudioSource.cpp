/*
 * Plays one main clip and any number of one-shots, and keeps its own time for each voice instead
 * of asking the device. An enabled source is listed in a shared registry, and an engine hook
 * advances the listed sources after each update. Every voice stores the device generation it was
 * started under, and its id is passed to the device only while that generation is current.
 * Playing, pausing and seeking act on the device at once; changes to volume, pitch, mute or loop
 * are picked up on the next advance.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {

namespace {

// The frame hook that advances sources; re-installed when the engine is replaced.
struct HookGuard {};

struct Sources {
    std::vector<AudioSource*> list;
    int walking = 0;
    // Set when a source was unregistered and its slot nulled but not yet removed.
    bool holes = false;
    std::weak_ptr<HookGuard> hooked;
};

Sources& S() {
    static Sources s;
    return s;
}

void Tick(float delta) {
    Sources& s = S();
    ++s.walking;
    // Sources registered during the walk wait for the next frame. Those unregistered during it
    // become null slots, so the indices stay valid.
    const size_t n = s.list.size();
    for (size_t i = 0; i < n; ++i)
        if (AudioSource* a = s.list[i]) a->Advance(delta);
    --s.walking;
    if (s.walking == 0 && s.holes) {
        s.list.erase(std::remove(s.list.begin(), s.list.end(), nullptr), s.list.end());
        s.holes = false;
    }
}

void Register(AudioSource* a) {
    Sources& s = S();
    // The hook's lambda owns the guard, so the weak pointer expires once the engine drops that
    // lambda, and the next registration installs a new hook. Without an engine the source is still
    // listed, and a later registration adds the hook.
    if (s.hooked.expired() && Engine::Exists()) {
        auto guard = std::make_shared<HookGuard>();
        s.hooked = guard;
        Engine& engine = Engine::Get();
        engine.AddHook(FramePhase::AfterUpdate, [guard, &engine] { Tick(engine.clock().deltaTime()); });
    }
    if (std::find(s.list.begin(), s.list.end(), a) == s.list.end()) s.list.push_back(a);
}

void Unregister(AudioSource* a) {
    Sources& s = S();
    auto it = std::find(s.list.begin(), s.list.end(), a);
    if (it == s.list.end()) return;
    *it = nullptr;
    s.holes = true;
    if (s.walking == 0) {
        s.list.erase(std::remove(s.list.begin(), s.list.end(), nullptr), s.list.end());
        s.holes = false;
    }
}

uint64_t CurrentFrame() { return Engine::Exists() ? Engine::Get().frameCount() : 0; }

}  // namespace

// Copies the settings only. Voices, pause state and registration belong to one object, so the copy
// starts silent and unregistered.
AudioSource::AudioSource(const AudioSource& other)
    : Copyable<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      mute(other.mute),
      loop(other.loop),
      pitch(other.pitch),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() {
    if (_registered) Unregister(this);
    StopVoice(_main);
    for (auto& v : _oneShots) StopVoice(v);
}

void AudioSource::OnEnable() {
    Register(this);
    _registered = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Unregister(this);
    _registered = false;
}

VoiceSettings AudioSource::SettingsFor(const Voice& v, bool looping) const {
    VoiceSettings s;
    // The product is clamped, so volume 0.8 with a one-shot scale of 1.5 plays at 1, not 1.2.
    // Muting only zeroes the gain; time goes on.
    s.gain = mute ? 0 : std::clamp(volume * v.gainScale, 0.0f, 1.0f);
    s.pitch = pitch < 0 ? 0 : pitch;
    s.loop = looping;
    return s;
}

// Needs a clip in v and starts at v.time, which lets seeking and pitch changes reuse it. If the
// device gives no voice, v.playing is left as it is and the source still keeps time.
void AudioSource::StartVoice(Voice& v, bool looping) {
    IAudioDevice& device = AudioDevice::Current();
    const uint64_t gen = AudioDevice::Generation();
    v.applied = SettingsFor(v, looping);
    v.id = device.Start(*v.clip, v.clip->DataFor(device, gen), static_cast<float>(v.time), v.applied);
    v.generation = gen;
    // A voice started while the source is paused, such as a one-shot, must not be heard before
    // UnPause.
    if (_paused && v.id != kNoVoice) device.SetPaused(v.id, true);
}

void AudioSource::StopVoice(Voice& v) {
    // An id from an earlier device could name a different voice on the current one, so it is only
    // forgotten.
    if (v.id != kNoVoice && v.generation == AudioDevice::Generation()) AudioDevice::Current().Stop(v.id);
    v.id = kNoVoice;
    v.playing = false;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        // Nothing would advance or stop it: an inactive source stays silent.
        Log::Warning("AudioSource on " + (gameObject() ? gameObject()->name : std::string("?")) +
                     ": cannot play while disabled");
        return;
    }
    StopVoice(_main);
    _paused = false;
    // The pause flag covers all voices, so clearing it has to resume the one-shots as well, even
    // when there is no main clip to play.
    for (auto& v : _oneShots)
        if (v.id != kNoVoice && v.generation == AudioDevice::Generation())
            AudioDevice::Current().SetPaused(v.id, false);
    if (!clip) return;
    _main.clip = clip;
    _main.time = 0;
    _main.gainScale = 1;
    _main.playing = true;
    _main.startFrame = CurrentFrame();
    StartVoice(_main, loop);
}

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    Voice v;
    v.clip = std::move(c);
    v.gainScale = volumeScale;
    v.playing = true;
    // Step compares this frame number to avoid charging a new voice for time that passed before it
    // started.
    v.startFrame = CurrentFrame();
    StartVoice(v, false);
    // Reuse a finished slot so a source that plays many one-shots keeps one small list.
    for (auto& slot : _oneShots) {
        if (!slot.playing) {
            slot = std::move(v);
            return;
        }
    }
    _oneShots.push_back(std::move(v));
}

void AudioSource::Stop() {
    StopVoice(_main);
    _main.time = 0;
    for (auto& v : _oneShots) StopVoice(v);
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause() {
    if (_paused) return;
    _paused = true;
    IAudioDevice& d = AudioDevice::Current();
    const uint64_t gen = AudioDevice::Generation();
    if (_main.id != kNoVoice && _main.generation == gen) d.SetPaused(_main.id, true);
    for (auto& v : _oneShots)
        if (v.id != kNoVoice && v.generation == gen) d.SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    IAudioDevice& d = AudioDevice::Current();
    const uint64_t gen = AudioDevice::Generation();
    if (_main.id != kNoVoice && _main.generation == gen) d.SetPaused(_main.id, false);
    for (auto& v : _oneShots)
        if (v.id != kNoVoice && v.generation == gen) d.SetPaused(v.id, false);
}

bool AudioSource::isPlaying() const {
    if (_paused) return false;
    if (_main.playing) return true;
    for (const auto& v : _oneShots)
        if (v.playing) return true;
    return false;
}

void AudioSource::SetTime(float seconds) {
    if (!_main.playing || !_main.clip) {
        _main.time = seconds < 0 ? 0 : seconds;
        return;
    }
    const double len = _main.clip->lengthSeconds();
    _main.time = std::clamp(static_cast<double>(seconds), 0.0, len);
    // The device restarts the voice at the new place.
    StopVoice(_main);
    // StopVoice cleared the flag. The voice is still meant to be playing, and without this it
    // would no longer be advanced.
    _main.playing = true;
    StartVoice(_main, loop);
}

// Moves one voice forward and returns whether it is still playing.
bool AudioSource::Step(Voice& v, double delta, bool looping) {
    if (!v.playing) return false;
    if (v.startFrame == CurrentFrame()) return true;  // started during this frame
    const double len = v.clip ? v.clip->lengthSeconds() : 0;
    v.time += delta;
    if (v.time < len) return true;
    if (looping && len > 0) {
        // Keeps the overshoot so that loops do not drift: at length 2, a time of 1.9 plus 0.3 goes
        // on at 0.2. A clip of zero length cannot loop and falls through to the stop.
        v.time = std::fmod(v.time, len);
        return true;
    }
    StopVoice(v);
    v.time = 0;
    return false;
}

// The settings are plain fields that can change at any time, so they are compared with what each
// voice was last given, and the device is called only on a difference.
void AudioSource::ApplySettings() {
    IAudioDevice& d = AudioDevice::Current();
    const uint64_t gen = AudioDevice::Generation();
    auto apply = [&](Voice& v, bool looping) {
        if (!v.playing || v.id == kNoVoice || v.generation != gen) return;
        const VoiceSettings s = SettingsFor(v, looping);
        if (s == v.applied) return;
        if (s.pitch != v.applied.pitch) {
            // Devices fix a voice's pitch when it starts: start it again where it is.
            d.Stop(v.id);
            // Also stores the new settings as applied, so the voice is not restarted again on the
            // next frame.
            StartVoice(v, looping);
            return;
        }
        v.applied = s;
        d.Update(v.id, s);
    };
    apply(_main, loop);
    for (auto& v : _oneShots) apply(v, false);
}

void AudioSource::Advance(float deltaSeconds) {
    // Comes before the pause check so that a paused voice also receives new settings.
    ApplySettings();
    if (_paused) return;
    // Pitch scales the clip time used up: at pitch 2, a frame of 0.016 seconds advances 0.032.
    // Pitch 0 holds the position.
    const double d = static_cast<double>(deltaSeconds) * (pitch < 0 ? 0 : pitch);
    const bool wasMain = _main.playing;
    Step(_main, d, loop);
    for (auto& v : _oneShots) Step(v, d, false);
    // Fires only when the main clip ran out in this step, not after Stop and not for one-shots. It
    // comes last because a handler may start new one-shots, which would change the list the loop
    // above walks.
    if (wasMain && !_main.playing) onFinished.Invoke();
}

}  // namespace ob
