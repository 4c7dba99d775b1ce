// Effect sounds: presses, cracks, the split, coins, clicks, whooshes, fanfares. Each is a few
// synthesised layers, mono, peak-normalised below full scale.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Generators.h"
#include "Synth.h"
#include "Wav.h"

namespace ob::assetgen {
namespace {

// A state-variable band-pass over noise with a cutoff that moves over time.
void NoiseSweep(MixBus& bus, double start, double dur, float f0, float f1, float q, float gain, float attack = 0.02f) {
    size_t s0 = static_cast<size_t>(start * kSampleRate), n = static_cast<size_t>(dur * kSampleRate);
    // Seeding from the start sample gives bursts at different times different noise, while every
    // run produces the same sound.
    uint32_t noise = 0xabcdef1u + static_cast<uint32_t>(s0);
    float low = 0, band = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / n;
        // The cutoff glides by equal ratios, not equal steps: from 400 to 4000 it is near 1265
        // half way, not 2200. Both ends must be above zero.
        float f = f0 * std::pow(f1 / f0, t);
        // The cap bounds the coefficient, since this filter form becomes unstable when the cutoff
        // gets too high for the sample rate.
        float k = 2 * std::sin(3.14159265f * std::min(f, 12000.0f) / kSampleRate);
        float x = Osc(Wave::Noise, 0, noise);
        low += k * band;
        // q is the damping, so a smaller value gives a narrower, more ringing band. The order
        // matters: low uses the previous band, high the new low, and band is updated last.
        float high = x - low - q * band;
        band += k * high;
        // `attack` is in seconds, while the fade runs over the whole burst and is already falling
        // during the rise. With dur 0.55 and attack 0.12 the rise is complete at t = 0.22, where
        // the fade stands at about 0.69.
        float env = std::min(1.0f, (t * static_cast<float>(dur)) / attack) * std::pow(1 - t, 1.5f);
        float v = band * env * gain;
        bus.Add(s0 + i, v, v);
    }
}

void Sweep(MixBus& bus, double start, double dur, float f0, float f1, Wave w, float gain, float decay) {
    size_t s0 = static_cast<size_t>(start * kSampleRate), n = static_cast<size_t>(dur * kSampleRate);
    uint32_t noise = 7;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = f0 + (f1 - f0) * static_cast<float>(i) / n;
        // Phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would bend the pitch too far.
        phase += f / kSampleRate;
        // A rise of 1/300 second softens the start. After that the level drops to about 37% every
        // 1/decay seconds, so a decay of 8 takes 0.125 s.
        float env = std::min(1.0f, t * 300) * std::exp(-t * decay);
        float v = Osc(w, phase, noise) * env * gain;
        bus.Add(s0 + i, v, v);
    }
}

// strength runs from 1 to 3 in the effect table. It lengthens the burst from 0.2 to 0.36 s and
// raises the number of ticks from 4 to 8.
void Crack(MixBus& bus, int strength) {
    // Crunch: a noise burst, then a few sharp ticks, then (harder cracks) a low thud.
    NoiseSweep(bus, 0, 0.12 + 0.08 * strength, 4000, 900, 0.6f, 1.0f, 0.002f);
    for (int i = 0; i < 2 + strength * 2; ++i) {
        // The gaps widen as the crack runs out: ticks fall at 0.01, 0.04, 0.08 and 0.13 s. At
        // strength 3 the last one ends at 0.46 s, within the 0.7 s of its table entry.
        double at = 0.01 + i * (0.025 + 0.005 * i);
        NoiseSweep(bus, at, 0.03, 6000, 2500, 0.3f, 0.8f, 0.001f);
    }
    if (strength >= 2) bus.Hit(0, Drum::Kick, 0.6f + 0.2f * strength);
    // Only the hardest crack gets this low rumble, on top of the kick that starts at strength 2.
    if (strength >= 3) Sweep(bus, 0.02, 0.4, 120, 50, Wave::Triangle, 0.5f, 8);
}

using Maker = std::function<void(MixBus&)>;

// Maps each key to the length of its bus and the function that writes its layers, and is built
// once on first use. Layers are placed by start and duration, so a recipe that gets longer needs
// its length raised too.
const std::map<std::string, std::pair<double, Maker>>& Effects() {
    static const std::map<std::string, std::pair<double, Maker>> m = {
        {"SfxCorrect",
         {0.35,
          [](MixBus& b) {
              b.Note(0.0, 0.05, 88, Instrument::Bell, 0.6f);
              b.Note(0.05, 0.15, 95, Instrument::Bell, 0.7f);
              b.Note(0.0, 0.05, 76, Instrument::Pulse, 0.15f);
          }}},
        {"SfxWrong",
         {0.4,
          [](MixBus& b) {
              // This slide and the next lie 3 Hz apart at the start and 2 Hz at the end, so they
              // beat slowly against each other and sound rough.
              Sweep(b, 0, 0.32, 160, 95, Wave::Square, 0.5f, 6);
              Sweep(b, 0, 0.32, 163, 97, Wave::Saw, 0.35f, 6);
              NoiseSweep(b, 0, 0.15, 800, 300, 0.8f, 0.4f, 0.002f);
          }}},
        {"SfxCrack1", {0.35, [](MixBus& b) { Crack(b, 1); }}},
        {"SfxCrack2", {0.5, [](MixBus& b) { Crack(b, 2); }}},
        {"SfxCrack3", {0.7, [](MixBus& b) { Crack(b, 3); }}},
        {"SfxSplit",
         {1.6,
          [](MixBus& b) {
              b.Hit(0, Drum::Kick, 1.0f);
              Sweep(b, 0, 1.2, 90, 35, Wave::Sine, 0.9f, 3);
              NoiseSweep(b, 0, 1.3, 2500, 150, 0.9f, 1.2f, 0.005f);
              NoiseSweep(b, 0.05, 0.5, 7000, 2000, 0.4f, 0.4f, 0.002f);
              // Reverb comes last in every recipe that has it, once all layers are on the bus.
              b.Reverb(0.3f, 0.8f);
          }}},
        {"SfxCoin",
         {0.5,
          [](MixBus& b) {
              b.Note(0.0, 0.06, 83, Instrument::Pulse, 0.5f);
              // Starts just as the first note ends, so the two follow each other without a gap.
              b.Note(0.06, 0.3, 88, Instrument::Pulse, 0.5f);
              b.Note(0.06, 0.3, 100, Instrument::Bell, 0.15f);
          }}},
        {"SfxClick",
         {0.12,
          [](MixBus& b) {
              // A decay of 70 brings the tone down to about 37% within 14 ms, which makes it a
              // tick rather than a note.
              Sweep(b, 0, 0.06, 1500, 900, Wave::Sine, 0.8f, 70);
              NoiseSweep(b, 0, 0.02, 5000, 3000, 0.5f, 0.4f, 0.001f);
          }}},
        {"SfxSpin",
         {0.8,
          [](MixBus& b) {
              // The low damping of 0.25 makes the rising noise whistle, and the 0.1 s attack lets
              // it swell instead of strike.
              NoiseSweep(b, 0, 0.7, 400, 4000, 0.25f, 1.2f, 0.1f);
              Sweep(b, 0, 0.6, 300, 900, Wave::Triangle, 0.25f, 3);
          }}},
        {"SfxWhoosh", {0.6, [](MixBus& b) { NoiseSweep(b, 0, 0.55, 3000, 300, 0.3f, 1.3f, 0.12f); }}},
        {"SfxFly",
         {1.0,
          [](MixBus& b) {
              NoiseSweep(b, 0, 0.9, 300, 3500, 0.35f, 1.2f, 0.25f);
              // The bells enter at 0.3, 0.38, 0.46 and 0.54 s, riding on the rising noise.
              for (int i = 0; i < 4; ++i) b.Note(0.3 + i * 0.08, 0.1, 91 + i * 2, Instrument::Bell, 0.15f);
          }}},
        {"SfxCombo",
         {0.45,
          [](MixBus& b) {
              const int notes[] = {84, 88, 91, 96};
              for (int i = 0; i < 4; ++i)
                  b.Note(i * 0.045, 0.08, static_cast<float>(notes[i]), Instrument::Pulse, 0.35f);
              // 0.18 is four steps of 0.045, so the bell falls where a fifth note of the run
              // would.
              b.Note(0.18, 0.2, 96, Instrument::Bell, 0.4f);
          }}},
        {"SfxCrash",
         {0.7,
          [](MixBus& b) {
              b.Hit(0, Drum::Kick, 1.0f);
              b.Hit(0, Drum::Snare, 0.7f);
              b.Note(0, 0.05, 84, Instrument::Bell, 0.35f);
              NoiseSweep(b, 0, 0.4, 3000, 600, 0.7f, 0.6f, 0.002f);
          }}},
        {"SfxClear",
         {2.0,
          [](MixBus& b) {
              const int notes[] = {72, 76, 79, 84};
              for (int i = 0; i < 4; ++i) b.Note(i * 0.11, 0.1, static_cast<float>(notes[i]), Instrument::Lead, 0.4f);
              // The four notes of the run, which ends at 0.44 s, return together as a held chord.
              for (int n : {72, 76, 79, 84}) b.Note(0.48, 0.9, static_cast<float>(n), Instrument::Lead, 0.25f);
              b.Note(0.48, 0.9, 48, Instrument::Bass, 0.5f);
              for (int i = 0; i < 6; ++i)
                  b.Note(0.5 + i * 0.07, 0.1, static_cast<float>(96 + (i % 3) * 3), Instrument::Bell, 0.12f);
              b.Hit(0.48, Drum::Snare, 0.4f);
              b.Reverb(0.25f, 0.75f);
          }}},
        {"SfxFail",
         {1.7,
          [](MixBus& b) {
              const int notes[] = {67, 66, 65, 64};
              // The first three notes last 0.22 of each 0.28 s step, leaving short gaps. The last
              // is held from 0.84 to 1.44 s, which leaves 0.26 s of the bus for the reverb.
              for (int i = 0; i < 4; ++i)
                  b.Note(i * 0.28, i == 3 ? 0.6 : 0.22, static_cast<float>(notes[i]), Instrument::Triangle, 0.5f);
              for (int i = 0; i < 4; ++i)
                  b.Note(i * 0.28, i == 3 ? 0.6 : 0.22, static_cast<float>(notes[i] - 12), Instrument::Pulse, 0.15f);
              b.Reverb(0.2f, 0.7f);
          }}},
        {"SfxBoxOpen",
         {1.0,
          [](MixBus& b) {
              Sweep(b, 0, 0.12, 300, 900, Wave::Sine, 0.6f, 20);
              NoiseSweep(b, 0, 0.1, 3000, 1200, 0.6f, 0.4f, 0.002f);
              const int notes[] = {84, 88, 91, 96, 100};
              for (int i = 0; i < 5; ++i)
                  b.Note(0.1 + i * 0.06, 0.15, static_cast<float>(notes[i]), Instrument::Bell, 0.3f);
              b.Reverb(0.25f, 0.7f);
          }}},
        {"SfxCapsule",
         {1.4,
          [](MixBus& b) {
              // Eight rattles 0.09 s apart are over by 0.66 s. The pause before the pop at 0.8 s
              // sets it off from them.
              for (int i = 0; i < 8; ++i) {
                  NoiseSweep(b, i * 0.09, 0.03, 5000, 2500, 0.4f, 0.7f, 0.001f);
                  Sweep(b, i * 0.09, 0.03, 900, 700, Wave::Square, 0.15f, 60);
              }
              Sweep(b, 0.8, 0.15, 250, 700, Wave::Sine, 0.7f, 15);
              b.Note(0.9, 0.3, 91, Instrument::Bell, 0.35f);
          }}},
        {"SfxReward",
         {1.8,
          [](MixBus& b) {
              const int notes[] = {72, 76, 79, 84, 88, 91};
              // The notes start 0.07 s apart but last 0.8 s, so they pile up until all six sound
              // together from 0.35 s on.
              for (int i = 0; i < 6; ++i) b.Note(i * 0.07, 0.8, static_cast<float>(notes[i]), Instrument::Bell, 0.3f);
              b.Note(0.0, 1.0, 60, Instrument::Pad, 0.3f);
              b.Reverb(0.35f, 0.8f);
          }}},
        {"SfxCountdown", {0.3, [](MixBus& b) { b.Note(0, 0.12, 81, Instrument::Pulse, 0.5f); }}},
        {"SfxMatch",
         {0.7,
          [](MixBus& b) {
              b.Note(0, 0.1, 76, Instrument::Lead, 0.45f);
              b.Note(0.12, 0.3, 83, Instrument::Lead, 0.45f);
              b.Note(0.12, 0.3, 95, Instrument::Bell, 0.2f);
          }}},
    };
    return m;
}

}  // namespace

// Looks up the recipe, lets it fill a bus, then reduces the mix to one channel and levels it.
Baked MakeSound(const ArtKey& k) {
    auto it = Effects().find(k.key);
    // UnknownKey must not return here, because the next line reads the entry through `it`.
    if (it == Effects().end()) UnknownKey(k);
    MixBus bus(it->second.first, false);
    it->second.second(bus);
    std::vector<float> st = bus.Finish(1.0f);
    Baked b;
    b.channels = 1;
    b.samples.resize(st.size() / 2);
    // The mix is interleaved in pairs, and the first of each is kept: samples[3] comes from st[6].
    // The sweeps write the same value to both channels, so they lose nothing.
    for (size_t i = 0; i < b.samples.size(); ++i) b.samples[i] = st[2 * i];
    // Fading comes before normalising, so the peak is measured on the faded samples.
    FadeEdges(b.samples, 0.0005f, 0.02f);
    Normalize(b.samples, 0.85f);
    // Pure tones reach full scale with far more energy than noisy crunches; even them out so
    // no effect is much louder than the others at the same volume setting.
    double sum = 0;
    // Summed in double, since a float total would lose the small squares over a long sound.
    for (float v : b.samples) sum += static_cast<double>(v) * v;
    // The lower bound of 1 keeps an empty sound from dividing by zero.
    float rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(1, b.samples.size())));
    const float maxRms = 0.16f;  // about -16 dBFS
    // Only turns down: an rms of 0.32 halves every sample, while a sound below the limit keeps its
    // normalised peak.
    if (rms > maxRms)
        for (float& v : b.samples) v *= maxRms / rms;
    return b;
}

}  // namespace ob::assetgen
