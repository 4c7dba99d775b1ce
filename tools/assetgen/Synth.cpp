/*
 * Builds sound by adding notes and drum hits, one sample at a time, into two float channels held
 * by the bus. Note and Hit shape each oscillator sample with a decay or envelope, pan it and hand
 * it to Add, which settles what happens past the end of the piece. Reverb then rewrites both
 * channels in place, so whatever is added after it stays dry. Levels in the bus are unbounded;
 * Finish copies the channels into one interleaved buffer and scales that copy to the wanted peak.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Wav.h"

namespace ob::assetgen {

// Note 69 is 440 Hz and 12 steps double the pitch, so 81 gives 880 Hz and 57 gives 220 Hz.
// Fractional notes work too.
float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Phase counts cycles, not radians, and its whole part is dropped: 3.25 and 0.25 give the same
// sample. The noise state changes only for Wave::Noise.
float Osc(Wave w, double phase, uint32_t& noise) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(2 * 3.14159265358979 * f));
        case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        case Wave::Square: return f < 0.5 ? 0.8f : -0.8f;
        case Wave::Pulse25: return f < 0.25 ? 0.8f : -0.8f;
        case Wave::Saw: return static_cast<float>(2 * f - 1) * 0.8f;
        case Wave::Noise:
            // A xorshift step: a zero state would stay zero for good, so callers must seed it with
            // something else. The top 24 bits are then mapped to -1 up to just below 1.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return (noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    return 0;
}

// With attack 0.01, decay 0.15 and sustain 0.6, t = 0.085 is halfway down the decay and gives 0.8.
float Env::At(float t, float hold) const {
    if (t < 0) return 0;
    float level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1 - (1 - sustain) * (t - attack) / decay;
    else level = sustain;
    if (t > hold) {
        float r = (t - hold) / release;
        if (r >= 1) return 0;
        // The release starts from the level reached at `hold`, so a note let go early does not
        // jump. With attack 0.4, hold 0.2 and release 0.6, the fade starts at 0.5 and is at 0.25
        // when t is 0.5.
        float atHold = hold < attack ? hold / attack
                                     : (hold < attack + decay ? 1 - (1 - sustain) * (hold - attack) / decay : sustain);
        level = atHold * (1 - r);
    }
    return level;
}

MixBus::MixBus(double seconds, bool loop)
    : _frames(static_cast<size_t>(seconds * kSampleRate)), _loop(loop), _l(_frames, 0.0f), _r(_frames, 0.0f) {}

// On a looping bus of 44100 frames, frame 44150 lands on frame 50; without looping it is dropped.
void MixBus::Add(size_t frame, float l, float r) {
    if (frame >= _frames) {
        if (!_loop) return;
        frame %= _frames;
    }
    _l[frame] += l;
    _r[frame] += r;
}

void MixBus::Note(double start, double dur, float midi, Instrument ins, float gain, float pan) {
    Env env;
    float hz = MidiHz(midi);
    switch (ins) {
        case Instrument::Lead: env = {0.01f, 0.15f, 0.6f, 0.12f}; break;
        case Instrument::Pulse: env = {0.005f, 0.08f, 0.5f, 0.05f}; break;
        case Instrument::Triangle: env = {0.01f, 0.1f, 0.7f, 0.1f}; break;
        case Instrument::Bell: env = {0.002f, 0.6f, 0.0f, 0.3f}; break;
        case Instrument::Pad: env = {0.4f, 0.5f, 0.8f, 0.6f}; break;
        case Instrument::Bass: env = {0.005f, 0.12f, 0.75f, 0.06f}; break;
        case Instrument::Pluck: env = {0.002f, 0.25f, 0.0f, 0.1f}; break;
    }
    // The release rings on after `dur`, so a note takes up more frames than its written length.
    float length = static_cast<float>(dur) + env.release;
    size_t s0 = static_cast<size_t>(start * kSampleRate);
    size_t n = static_cast<size_t>(length * kSampleRate);
    uint32_t noise = 0x1234567u;
    // Equal-power panning: the squares of both gains add up to gain squared, so loudness holds as
    // the sound moves. Centre gives 0.707 each. Pan must stay in -1..1, or a square root goes
    // negative.
    float gl = gain * std::sqrt(0.5f * (1 - pan)), gr = gain * std::sqrt(0.5f * (1 + pan));
    float lp = 0, soft = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float e = env.At(t, static_cast<float>(dur));
        // The level is also 0 at the very first sample, so testing it alone would end each note
        // before it began.
        if (e <= 0 && t > dur) break;
        double ph = static_cast<double>(hz) * t;
        float v = 0;
        switch (ins) {
            case Instrument::Lead: {
                // The vibrato factor grows from nothing to full over the first third of a second,
                // which leaves the start of the note steady.
                double vib = 0.004 * std::sin(2 * 3.14159265 * 5.5 * t) * std::min(1.0f, t * 3);
                v = 0.6f * Osc(Wave::Square, ph * (1 + vib), noise) +
                    0.4f * Osc(Wave::Triangle, ph * 2.0 * (1 + vib), noise) * 0.5f;
                break;
            }
            case Instrument::Pulse: v = Osc(Wave::Pulse25, ph, noise); break;
            case Instrument::Triangle: v = Osc(Wave::Triangle, ph, noise); break;
            case Instrument::Bell: {
                // Frequency modulation at 3.5 times the note gives a clangorous strike. Its depth
                // falls from 1.5 to about 0.07 after half a second, leaving nearly a pure sine.
                float mod = std::sin(2 * 3.14159265f * hz * 3.5f * t) * 1.5f * std::exp(-t * 6);
                v = std::sin(2 * 3.14159265f * hz * t + mod);
                break;
            }
            case Instrument::Pad:
                // The second triangle is 0.4% sharp, so the two beat slowly: about 1.8 times a
                // second at 440 Hz.
                v = 0.5f * Osc(Wave::Triangle, ph, noise) + 0.3f * Osc(Wave::Triangle, ph * 1.004, noise) +
                    0.2f * Osc(Wave::Sine, ph * 2.0, noise);
                break;
            case Instrument::Bass:
                v = 0.7f * Osc(Wave::Triangle, ph, noise) + 0.3f * Osc(Wave::Square, ph, noise) * 0.5f;
                break;
            case Instrument::Pluck: {
                float raw = Osc(Wave::Saw, ph, noise);
                // The low-pass factor drops from 0.68 towards 0.08, so the pluck starts bright and
                // turns dull. The filter state lp must carry over between samples.
                float k = 0.08f + 0.6f * std::exp(-t * 18);
                lp += (raw - lp) * k;
                v = lp * 1.5f;
                break;
            }
        }
        // Square-ish voices are softened so high notes do not buzz.
        if (ins == Instrument::Lead || ins == Instrument::Pulse || ins == Instrument::Bass) {
            soft += (v - soft) * (ins == Instrument::Bass ? 0.2f : 0.45f);
            v = soft;
        }
        v *= e;
        Add(s0 + i, v * gl, v * gr);
    }
}

void MixBus::Hit(double start, Drum d, float gain, float pan) {
    size_t s0 = static_cast<size_t>(start * kSampleRate);
    float gl = gain * std::sqrt(0.5f * (1 - pan)), gr = gain * std::sqrt(0.5f * (1 + pan));
    // Seeding from the start frame makes each render repeatable while hits at different times get
    // different noise.
    uint32_t noise = 0x9e3779b9u ^ static_cast<uint32_t>(s0);
    float len = d == Drum::Kick ? 0.35f : d == Drum::Snare ? 0.25f : d == Drum::Clap ? 0.2f : 0.08f;
    size_t n = static_cast<size_t>(len * kSampleRate);
    float hp = 0, prev = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float v = 0;
        float nz = Osc(Wave::Noise, 0, noise);
        switch (d) {
            case Drum::Kick: {
                // The pitch falls from 155 Hz towards 45 Hz, so phase is summed step by step;
                // multiplying the current frequency by t would bend the sweep.
                float f = 45 + 110 * std::exp(-t * 35);
                phase += f / kSampleRate;
                v = std::sin(2 * 3.14159265f * phase) * std::exp(-t * 9) + nz * 0.05f * std::exp(-t * 200);
                break;
            }
            case Drum::Snare:
                phase += 190.0f / kSampleRate;
                v = 0.45f * std::sin(2 * 3.14159265f * phase) * std::exp(-t * 25) + 0.6f * nz * std::exp(-t * 16);
                break;
            case Drum::Clap: {
                // Two 10 ms bursts and then the tail, with quieter gaps between them, sound like
                // several hands.
                float bursts = (t < 0.01f || (t > 0.015f && t < 0.025f) || t > 0.03f) ? 1.0f : 0.3f;
                v = nz * bursts * std::exp(-t * 22);
                break;
            }
            case Drum::Hat:
            case Drum::Shaker: {
                // A high-pass that keeps mostly the change between neighbouring noise samples,
                // hence the thin, bright sound.
                hp = 0.85f * (hp + nz - prev);
                prev = nz;
                v = hp * std::exp(-t * (d == Drum::Hat ? 60.0f : 35.0f)) *
                    (d == Drum::Shaker ? std::min(1.0f, t * 200) : 1.0f);
                break;
            }
        }
        Add(s0 + i, v * gl, v * gr);
    }
}

// Four parallel combs feed two all-pass stages in series, and the result is added to the dry
// signal times `wet`. `room` is the comb feedback and must stay below 1 for the tail to die away.
void MixBus::Reverb(float wet, float room) {
    // Schroeder reverb run over the piece twice when looping, so its tail also wraps.
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int allp[2] = {225, 556};
    auto run = [&](std::vector<float>& ch, int spread) {
        std::vector<float> in = ch;
        size_t n = in.size();
        std::vector<std::vector<float>> cb(4);
        for (int i = 0; i < 4; ++i) cb[i].assign(static_cast<size_t>(combs[i] + spread), 0.0f);
        std::vector<std::vector<float>> ab(2);
        for (int i = 0; i < 2; ++i) ab[i].assign(static_cast<size_t>(allp[i] + spread / 2), 0.0f);
        std::vector<size_t> ci(4, 0), ai(2, 0);
        std::vector<float> filt(4, 0.0f);
        int passes = _loop ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (size_t s = 0; s < n; ++s) {
                float x = in[s] * 0.25f, y = 0;
                for (int i = 0; i < 4; ++i) {
                    float out = cb[i][ci[i]];
                    // Smoothing inside the feedback path makes each repeat duller than the one
                    // before.
                    filt[i] = out * 0.7f + filt[i] * 0.3f;
                    cb[i][ci[i]] = x + filt[i] * room;
                    ci[i] = (ci[i] + 1) % cb[i].size();
                    y += out;
                }
                for (int i = 0; i < 2; ++i) {
                    float b = ab[i][ai[i]];
                    float o = -y + b;
                    ab[i][ai[i]] = y + b * 0.5f;
                    ai[i] = (ai[i] + 1) % ab[i].size();
                    y = o;
                }
                // When looping, the first pass only fills the delay lines with the tail of the
                // end; the second pass writes the output.
                if (pass == passes - 1) ch[s] = in[s] + y * wet;
            }
    };
    run(_l, 0);
    // Slightly longer delays on the right, 23 samples for the combs and 11 for the all-passes,
    // make the two sides differ and widen the sound.
    run(_r, 23);
}

std::vector<float> MixBus::Finish(float peak) {
    std::vector<float> out(_frames * 2);
    for (size_t i = 0; i < _frames; ++i) {
        out[2 * i] = _l[i];
        out[2 * i + 1] = _r[i];
    }
    Normalize(out, peak);
    return out;
}

// Quiet input is raised as well as loud input lowered: a maximum of 0.25 with peak 0.9 is
// multiplied by 3.6. Near-silence is left alone, as dividing by it would blow up the factor.
void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 1e-9f) return;
    float k = peak / m;
    for (float& v : s) v *= k;
}

// Counts single samples, so on interleaved stereo a fade would last half as long. Fades longer
// than the buffer stop at its end, and a zero-length fade skips its loop and so its division.
void FadeEdges(std::vector<float>& s, float fadeInSec, float fadeOutSec) {
    size_t fi = static_cast<size_t>(fadeInSec * kSampleRate), fo = static_cast<size_t>(fadeOutSec * kSampleRate);
    for (size_t i = 0; i < fi && i < s.size(); ++i) s[i] *= static_cast<float>(i) / fi;
    for (size_t i = 0; i < fo && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fo;
}

}  // namespace ob::assetgen
