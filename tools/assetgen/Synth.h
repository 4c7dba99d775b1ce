// A tiny synthesiser for the baked sounds: oscillators, envelopes, drums, a reverb and a
// loop-aware stereo mix bus. Times in seconds, frequencies in hertz, 44.1 kHz samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ob::assetgen {

enum class Wave { Sine, Triangle, Square, Pulse25, Saw, Noise };

float MidiHz(float note);
float Osc(Wave w, double phase, uint32_t& noiseState);

struct Env {
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
    // Level at time t of a note held for `hold` seconds.
    float At(float t, float hold) const;
};

enum class Instrument { Lead, Pulse, Triangle, Bell, Pad, Bass, Pluck };
enum class Drum { Kick, Snare, Hat, Shaker, Clap };

// Stereo bus. When `loop` is set, sound that runs past the end wraps to the start, so the
// rendered piece loops without a seam.
class MixBus {
public:
    MixBus(double seconds, bool loop);
    size_t Frames() const { return _frames; }
    void Note(double start, double dur, float midi, Instrument ins, float gain, float pan = 0);
    void Hit(double start, Drum d, float gain, float pan = 0);
    void Add(size_t frame, float l, float r);
    void Reverb(float wet, float room);
    // Interleaved stereo, peak-normalised to `peak`.
    std::vector<float> Finish(float peak);

private:
    size_t _frames;
    bool _loop;
    std::vector<float> _l, _r;
};

// Mono effect helpers.
void Normalize(std::vector<float>& s, float peak);
void FadeEdges(std::vector<float>& s, float fadeInSec, float fadeOutSec);

}  // namespace ob::assetgen
