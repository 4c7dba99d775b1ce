// Music loops: a calm home theme and an upbeat game theme, each an exact number of bars so the
// file loops without a seam (tails and reverb wrap to the start).
#include <string>
#include <vector>

#include "Generators.h"
#include "Synth.h"

namespace ob::assetgen {
namespace {

struct N {
    float beat, len, midi;
};

struct Song {
    float bpm;
    int bars;
    std::vector<std::vector<float>> chords;  // one per bar, MIDI notes around middle C
    std::vector<N> melody;                   // beats from the start of the piece
};

void Render(MixBus& bus, const Song& s, bool upbeat) {
    const double beat = 60.0 / s.bpm;
    for (int bar = 0; bar < s.bars; ++bar) {
        const auto& ch = s.chords[static_cast<size_t>(bar) % s.chords.size()];
        double t0 = bar * 4 * beat;
        float root = ch[0];
        while (root > 45) root -= 12;
        if (!upbeat) {
            for (size_t i = 0; i < ch.size(); ++i)
                bus.Note(t0, 4 * beat - 0.05, ch[i], Instrument::Pad, 0.1f, -0.4f + 0.4f * static_cast<float>(i));
            bus.Note(t0, 1.5 * beat, root, Instrument::Bass, 0.24f);
            bus.Note(t0 + 2 * beat, 1.5 * beat, root + 7, Instrument::Bass, 0.2f);
            for (int e = 0; e < 8; ++e) {
                float n = ch[static_cast<size_t>(e) % ch.size()] + 12 + (e >= 4 ? 12 : 0) * (e % 2);
                bus.Note(t0 + e * 0.5 * beat, 0.4 * beat, n, Instrument::Bell, 0.07f, (e % 2) ? 0.35f : -0.35f);
            }
            bus.Hit(t0, Drum::Kick, 0.35f);
            bus.Hit(t0 + 2 * beat, Drum::Kick, 0.25f);
            for (int e = 0; e < 8; ++e) bus.Hit(t0 + e * 0.5 * beat, Drum::Shaker, e % 2 ? 0.06f : 0.1f, 0.3f);
            if (bar % 2 == 1) bus.Hit(t0 + 3 * beat, Drum::Clap, 0.12f);
        } else {
            for (int e = 0; e < 8; ++e)
                bus.Note(t0 + e * 0.5 * beat, 0.42 * beat, root + ((e % 2) ? 12.0f : 0.0f), Instrument::Bass, 0.2f);
            for (int x = 0; x < 16; ++x) {
                float n = ch[static_cast<size_t>(x) % ch.size()] + 12;
                bus.Note(t0 + x * 0.25 * beat, 0.2 * beat, n, Instrument::Pulse, 0.06f, (x % 2) ? 0.4f : -0.4f);
            }
            for (int b = 0; b < 4; ++b) {
                bus.Hit(t0 + b * beat, Drum::Kick, 0.4f);
                if (b % 2 == 1) bus.Hit(t0 + b * beat, Drum::Snare, 0.32f);
                bus.Hit(t0 + (b + 0.5) * beat, Drum::Hat, 0.16f, 0.25f);
                bus.Hit(t0 + (b + 0.25) * beat, Drum::Hat, 0.06f, -0.25f);
                bus.Hit(t0 + (b + 0.75) * beat, Drum::Hat, 0.06f, -0.25f);
            }
            for (size_t i = 0; i < ch.size(); ++i) bus.Note(t0, 4 * beat - 0.05, ch[i], Instrument::Pad, 0.05f);
        }
    }
    for (const N& n : s.melody) {
        bus.Note(n.beat * beat, n.len * beat * 0.92, n.midi, upbeat ? Instrument::Lead : Instrument::Triangle,
                 upbeat ? 0.26f : 0.2f, 0.05f);
        if (!upbeat) bus.Note(n.beat * beat, n.len * beat * 0.5, n.midi + 12, Instrument::Bell, 0.05f, -0.1f);
    }
}

Song HomeSong() {
    Song s{96, 8, {}, {}};
    const std::vector<float> C{60, 64, 67}, Am{57, 60, 64}, F{53, 57, 60}, G{55, 59, 62}, Dm{50, 53, 57};
    s.chords = {C, Am, F, G, C, Am, Dm, G};
    const float bars[8][8] = {
        // pairs of (length in beats, note); 0 ends a bar early
        {1, 76, 1, 79, 2, 84, 0, 0},  {1, 83, 1, 81, 2, 76, 0, 0},  {1, 77, 1, 81, 1, 84, 1, 81},
        {3, 79, 1, 74, 0, 0, 0, 0},   {1, 76, 1, 79, 1, 84, 1, 88}, {1, 86, 1, 84, 2, 81, 0, 0},
        {1, 77, 1, 81, 1, 86, 1, 84}, {2, 83, 2, 79, 0, 0, 0, 0},
    };
    for (int b = 0; b < 8; ++b) {
        float at = b * 4.0f;
        for (int i = 0; i < 8; i += 2) {
            if (bars[b][i] == 0) break;
            s.melody.push_back({at, bars[b][i], bars[b][i + 1]});
            at += bars[b][i];
        }
    }
    return s;
}

Song GameSong() {
    Song s{128, 16, {}, {}};
    const std::vector<float> Am{57, 60, 64}, F{53, 57, 60}, C{60, 64, 67}, G{55, 59, 62}, E{52, 56, 59};
    s.chords = {Am, F, C, G, Am, F, C, G, F, G, Am, Am, F, G, E, Am};
    // (beat within bar, length, note) per bar of the A phrase.
    const std::vector<std::vector<N>> phrase = {
        {{0, 0.5f, 81}, {0.5f, 0.5f, 84}, {1, 1, 88}, {2, 0.5f, 86}, {2.5f, 0.5f, 84}, {3, 1, 81}},
        {{0, 1, 77}, {1, 0.5f, 81}, {1.5f, 0.5f, 84}, {2, 1, 81}, {3, 1, 79}},
        {{0, 1, 76}, {1, 0.5f, 79}, {1.5f, 0.5f, 84}, {2, 1, 88}, {3, 1, 86}},
        {{0, 0.5f, 86}, {0.5f, 0.5f, 84}, {1, 1, 83}, {2, 2, 79}},
    };
    const std::vector<N> ending = {{0, 1, 83}, {1, 1, 86}, {2, 2, 88}};
    for (int b = 0; b < 8; ++b) {
        const auto& bar = (b == 7) ? ending : phrase[static_cast<size_t>(b) % 4];
        for (N n : bar) s.melody.push_back({b * 4 + n.beat, n.len, n.midi});
    }
    const std::vector<std::vector<N>> bsec = {
        {{0, 2, 81}, {2, 2, 84}}, {{0, 2, 83}, {2, 2, 86}},
        {{0, 3, 88}, {3, 1, 84}}, {{0, 3, 81}},
        {{0, 2, 81}, {2, 2, 84}}, {{0, 2, 86}, {2, 2, 83}},
        {{0, 2, 80}, {2, 2, 83}}, {{0, 2, 81}, {2.5f, 0.5f, 76}, {3, 1, 79}},
    };
    for (int b = 0; b < 8; ++b)
        for (N n : bsec[static_cast<size_t>(b)]) s.melody.push_back({(8 + b) * 4 + n.beat, n.len, n.midi});
    return s;
}

}  // namespace

Baked MakeMusic(const ArtKey& k) {
    Song song;
    bool upbeat;
    if (k.key == "BgmHome") song = HomeSong(), upbeat = false;
    else if (k.key == "BgmGame") song = GameSong(), upbeat = true;
    else UnknownKey(k);
    double seconds = song.bars * 4 * 60.0 / song.bpm;
    MixBus bus(seconds, true);
    Render(bus, song, upbeat);
    bus.Reverb(upbeat ? 0.12f : 0.22f, upbeat ? 0.7f : 0.8f);
    Baked b;
    b.channels = 2;
    b.samples = bus.Finish(0.8f);
    return b;
}

}  // namespace ob::assetgen
