/*
 * Plays clips through SDL_mixer, each voice on a mixer channel whose number is its index in
 * _channels. Prepare decodes a clip into a chunk in the device's format; Start takes a free
 * channel, picks the original samples or a resampled copy, and plays a view into them from the
 * offset. Voice ids are serial numbers, so the later calls look the channel up again and ignore an
 * id that no longer holds one. The views point into the clip data, which must outlive them.
 */
#include "platform/backend/sdl/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/Log.h"

namespace ob {

namespace {

// Mix_FreeChunk frees the sample memory only when the chunk owns it, so one deleter serves both
// decoded chunks and the views from Mix_QuickLoad_RAW.
struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const {
        if (c) Mix_FreeChunk(c);
    }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Pitches are rounded to steps of 1/20, so a slowly changing speed does not fill memory.
int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 20)); }

class MixerClipData : public IAudioClipData {
public:
    explicit MixerClipData(ChunkPtr c) : chunk(std::move(c)) {}
    ChunkPtr chunk;
    // A map keeps its entries in place, so samples in use by a voice stay put when another pitch
    // is added.
    std::map<int, std::vector<Uint8>> pitched;  // resampled sample bytes per pitch key
};

// 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
int BytesPerFrame(uint16_t format, int channels) { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }

// Linear resampling of signed 16-bit samples; other formats play unpitched.
bool Resample(const Mix_Chunk& src, float pitch, uint16_t format, int channels, std::vector<Uint8>& out) {
    if (format != AUDIO_S16SYS || pitch <= 0) return false;
    const auto* in = reinterpret_cast<const int16_t*>(src.abuf);
    const size_t frames = src.alen / static_cast<size_t>(2 * channels);
    // At pitch 1.5, 300 frames become 200, and output frame 3 reads position 4.5, halfway between
    // input frames 4 and 5.
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    out.assign(outFrames * static_cast<size_t>(2 * channels), 0);
    auto* o = reinterpret_cast<int16_t*>(out.data());
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = static_cast<double>(f) * pitch;
        const size_t i = static_cast<size_t>(pos);
        const double t = pos - static_cast<double>(i);
        for (int c = 0; c < channels; ++c) {
            // Both indices are clamped to the last frame, so the end of the clip reads nothing
            // past the buffer. An empty clip has no output frames and never gets here.
            const double a = in[std::min(i, frames - 1) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            const double b = in[std::min(i + 1, frames - 1) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            o[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(a + (b - a) * t);
        }
    }
    return true;
}

}  // namespace

struct SdlMixerAudioDevice::Channel {
    // Stays set after a sound ends by itself, until Stop releases the channel or Start reuses it.
    VoiceId voice = kNoVoice;
    ChunkPtr view;  // a chunk over part of the clip's samples (offset start or pitched copy)
};

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // No device object exists yet whose destructor would undo the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<SdlMixerAudioDevice> d(new SdlMixerAudioDevice());
    int freq = 0, outChannels = 0;
    Uint16 format = 0;
    // The opened device may differ from what was asked for, and resampling and offsets need its
    // real values.
    Mix_QuerySpec(&freq, &format, &outChannels);
    d->_frequency = freq;
    d->_format = format;
    d->_outChannels = outChannels;
    const int n = Mix_AllocateChannels(channels);
    for (int i = 0; i < n; ++i) d->_channels.push_back(std::make_unique<Channel>());
    return d;
}

bool SdlMixerAudioDevice::InstallDefault() {
    std::string error;
    auto device = Open(&error);
    if (!device) {
        Log::Warning("No sound output (" + error + "); playing silently");
        return false;
    }
    AudioDevice::Install(std::move(device));
    return true;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    // Channels are halted before their views are freed, and the views are freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    _channels.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<IAudioClipData> SdlMixerAudioDevice::Prepare(const AudioClip& clip) {
    const std::string& bytes = clip.fileBytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes the mixer close rw, also when loading fails.
    ChunkPtr chunk(Mix_LoadWAV_RW(rw, 1));
    if (!chunk) {
        Log::Error("Sound " + clip.name + ": " + Mix_GetError());
        return nullptr;
    }
    return std::make_unique<MixerClipData>(std::move(chunk));
}

int SdlMixerAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i]->voice == voice) return static_cast<int>(i);
    return -1;
}

void SdlMixerAudioDevice::Release(int channel) {
    // The mixer must stop reading the view before it is freed.
    Mix_HaltChannel(channel);
    _channels[static_cast<size_t>(channel)]->voice = kNoVoice;
    _channels[static_cast<size_t>(channel)]->view.reset();
}

VoiceId SdlMixerAudioDevice::Start(const AudioClip&, IAudioClipData* data, float offsetSeconds,
                                   const VoiceSettings& settings) {
    // Null data, or data prepared by another kind of device, gives no voice.
    auto* clip = dynamic_cast<MixerClipData*>(data);
    if (!clip || !clip->chunk) return kNoVoice;
    // A channel the mixer has finished with is free again.
    int channel = -1;
    for (size_t i = 0; i < _channels.size(); ++i) {
        // Mix_Playing also counts paused channels, so a paused voice keeps its channel.
        if (_channels[i]->voice == kNoVoice || !Mix_Playing(static_cast<int>(i))) {
            channel = static_cast<int>(i);
            break;
        }
    }
    if (channel < 0) return kNoVoice;
    Release(channel);

    const Uint8* samples = clip->chunk->abuf;
    size_t length = clip->chunk->alen;
    float pitch = settings.pitch;
    // Pitch 1.26 has key 25 and plays a copy made at 1.25; 1.02 has key 20 and plays the original.
    // A key of 0 or less also plays the original.
    if (PitchKey(pitch) != 20 && PitchKey(pitch) > 0) {
        auto it = clip->pitched.find(PitchKey(pitch));
        if (it == clip->pitched.end()) {
            std::vector<Uint8> out;
            if (Resample(*clip->chunk, static_cast<float>(PitchKey(pitch)) / 20, _format, _outChannels, out))
                it = clip->pitched.emplace(PitchKey(pitch), std::move(out)).first;
        }
        if (it != clip->pitched.end()) {
            samples = it->second.data();
            length = it->second.size();
        } else {
            // No copy could be made, so the offset below must be reckoned for the original speed.
            pitch = 1;
        }
    } else {
        pitch = 1;
    }
    // The offset is in clip seconds; a pitched copy runs 1/pitch as long.
    const int frame = BytesPerFrame(_format, _outChannels);
    // Whole frames are counted first, so playback cannot begin in the middle of a sample. At 44100
    // Hz, 1.5 s into a clip at pitch 2 is 33075 frames, or 132300 bytes in 16-bit stereo.
    size_t skip =
        static_cast<size_t>(static_cast<double>(offsetSeconds) / pitch * _frequency) * static_cast<size_t>(frame);
    // Without this limit, length - skip would wrap around for an offset past the end.
    if (skip >= length) skip = length;
    Mix_Chunk* view = Mix_QuickLoad_RAW(const_cast<Uint8*>(samples) + skip, static_cast<Uint32>(length - skip));
    if (!view) return kNoVoice;
    Channel& ch = *_channels[static_cast<size_t>(channel)];
    ch.view.reset(view);
    // Set before playing, so the channel does not start at its previous voice's volume. Gain 0.5
    // gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(settings.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, view, settings.loop ? -1 : 0) < 0) {
        ch.view.reset();
        return kNoVoice;
    }
    // When the counter wraps around, the value that means no voice is passed over.
    if (++_serial == kNoVoice) ++_serial;
    ch.voice = _serial;
    return ch.voice;
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
    const int c = ChannelOf(voice);
    if (c >= 0) Release(c);
}

void SdlMixerAudioDevice::SetPaused(VoiceId voice, bool paused) {
    const int c = ChannelOf(voice);
    if (c < 0) return;
    if (paused) Mix_Pause(c);
    else Mix_Resume(c);
}

void SdlMixerAudioDevice::Update(VoiceId voice, const VoiceSettings& settings) {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, static_cast<int>(std::lround(std::clamp(settings.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixerAudioDevice::IsSounding(VoiceId voice) const {
    const int c = ChannelOf(voice);
    return c >= 0 && Mix_Playing(c) && !Mix_Paused(c);
}

}  // namespace ob
