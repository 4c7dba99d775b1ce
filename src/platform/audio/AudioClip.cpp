/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a clip by reading only its headers; no audio is
 * decoded here. Load finds and reads the file, FromBytes picks the parser by the first four bytes,
 * and the parser fills an Info that is copied into the clip only on success. The raw bytes stay in
 * the clip, and DataFor lets the current device prepare them when first needed.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>

#include "platform/audio/IAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace ob {

namespace {

// Reads a little-endian value; the caller must have checked that four bytes exist at that offset.
// The casts to unsigned char stop bytes from 0x80 up from being sign-extended: 44 AC 00 00 gives
// 0xAC44, which is 44100.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint64_t U64(const std::string& b, size_t at) { return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32; }

struct Info {
    // Sample frames, counted once for all channels together, so that samples / frequency is the
    // length in seconds.
    int64_t samples = 0;
    int frequency = 0;
    int channels = 0;
};

// Walks the chunks in file order until it reaches the audio data. Unknown chunks are skipped, but
// the format chunk has to come before the data, since the frame size is needed to turn bytes into
// a length.
bool ParseWav(const std::string& b, Info& info, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    size_t at = 12;
    int blockAlign = 0;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) {
                error = "short fmt chunk";
                return false;
            }
            const uint16_t tag = U16(b, body);
            // Accepts integer PCM, floating point and the extensible format.
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                error = "unsupported WAV encoding " + std::to_string(tag);
                return false;
            }
            info.channels = U16(b, body + 2);
            info.frequency = static_cast<int>(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || blockAlign <= 0 || info.frequency <= 0 || info.channels <= 0) {
                error = "data before a valid fmt chunk";
                return false;
            }
            // A truncated file plays what it has.
            const size_t available = b.size() - body;
            const size_t bytes = size > available ? available : size;
            // Whole frames only: 1002 bytes at 4 bytes per frame give 250, and the 2 left over are
            // dropped.
            info.samples = static_cast<int64_t>(bytes / static_cast<size_t>(blockAlign));
            return true;
        }
        // Chunks are padded to an even size that the size field leaves out. A 5-byte chunk with
        // its body at 20 is followed by the next header at 26, not 25.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

bool ParseOgg(const std::string& b, Info& info, std::string& error) {
    if (b.size() < 28 + 30 || b.compare(0, 4, "OggS") != 0) {
        error = "not an Ogg file";
        return false;
    }
    // The first packet of the first page is the Vorbis identification header.
    const size_t segments = static_cast<unsigned char>(b[26]);
    // A page header is 27 bytes plus one length byte per segment, and byte 26 holds the segment
    // count.
    const size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || b.compare(packet + 1, 6, "vorbis") != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    info.channels = static_cast<unsigned char>(b[packet + 11]);
    info.frequency = static_cast<int>(U32(b, packet + 12));
    // The granule position of the last page is the stream's length in samples.
    for (size_t at = b.size() - 4; at > 0; --at) {
        if (b.compare(at, 4, "OggS") == 0 && at + 14 <= b.size()) {
            const uint64_t granule = U64(b, at + 6);
            // All bits set means that no packet ends on this page, so an earlier page has to
            // supply the length.
            if (granule == ~uint64_t{0}) continue;
            info.samples = static_cast<int64_t>(granule);
            break;
        }
    }
    if (info.frequency <= 0 || info.channels <= 0) {
        error = "bad Vorbis header";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::string bytes, std::string* error) {
    Info info;
    std::string why;
    std::string format;
    bool ok = false;
    // Comparing from position 0 is valid even for empty or very short input; it simply does not
    // match.
    if (bytes.compare(0, 4, "RIFF") == 0) {
        format = "wav";
        ok = ParseWav(bytes, info, why);
    } else if (bytes.compare(0, 4, "OggS") == 0) {
        format = "ogg";
        ok = ParseOgg(bytes, info, why);
    } else {
        why = "neither WAV nor Ogg";
    }
    if (!ok) {
        if (error) *error = why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->_samples = info.samples;
    clip->_frequency = info.frequency;
    clip->_channels = info.channels;
    clip->_format = format;
    clip->_bytes = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    auto file = Resources::Find(resourcePath, {".wav", ".ogg"});
    if (!file) return nullptr;
    std::string bytes;
    if (!Resources::ReadFile(*file, bytes)) {
        Log::Error("Sound " + std::string(resourcePath) + ": cannot read " + file->string());
        return nullptr;
    }
    std::string error;
    const size_t slash = resourcePath.rfind('/');
    // The clip is named after the last part of the path: "Sounds/Click" becomes "Click", and a
    // path without a slash is used whole.
    auto clip = FromBytes(std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1)),
                          std::move(bytes), &error);
    if (!clip) Log::Error("Sound " + std::string(resourcePath) + ": " + error);
    return clip;
}

// Out-of-range values are replaced, so the length is never negative and never divides by zero. The
// bytes stay empty, which makes DataFor return null.
std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, int64_t samples, int frequency, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->_samples = samples < 0 ? 0 : samples;
    clip->_frequency = frequency > 0 ? frequency : 44100;
    clip->_channels = channels > 0 ? channels : 1;
    return clip;
}

IAudioClipData* AudioClip::DataFor(IAudioDevice& device, uint64_t deviceGeneration) const {
    // The clip's generation starts at 0 and the device's at 1, so the first call prepares the
    // data. A null result is remembered too and not tried again until the device changes. The clip
    // owns what is returned.
    if (_dataGeneration != deviceGeneration) {
        _data = _bytes.empty() ? nullptr : device.Prepare(*this);
        _dataGeneration = deviceGeneration;
    }
    return _data.get();
}

}  // namespace ob
