/*
 * Writes float samples as a 16-bit PCM WAV file and reads such files back as integers. Writing
 * builds the whole file in memory first; reading loads it whole, walks the chunks and stops at the
 * first data chunk. Header fields are handled byte by byte in little-endian order, but the samples
 * are read by a raw copy, which relies on a little-endian machine.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace ob::assetgen {
namespace {
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}
// The cast to uint8_t stops bytes above 127 from being sign-extended. Callers must make sure four
// bytes exist at `at`.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}
uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
}  // namespace

bool WriteWav(const std::filesystem::path& file, int channels, const std::vector<float>& samples) {
    std::string s;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    s += "RIFF";
    // 36 counts what follows this field before the samples: 4 for "WAVE", 24 for the fmt chunk and
    // 8 for the data header.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(channels));
    Put32(s, kSampleRate);
    Put32(s, static_cast<uint32_t>(kSampleRate * channels * 2));
    Put16(s, static_cast<uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (float v : samples) {
        // Clamping first keeps loud samples from wrapping round; 1 becomes 32767 and -1 becomes
        // -32767.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(s, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(out);
}

// On failure `out` may already hold the format fields, so use it only after true.
bool ReadWav(const std::filesystem::path& file, WavInfo& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return fail("not RIFF/WAVE");
    if (Get32(s, 4) + 8 != s.size()) return fail("RIFF size does not match the file");
    size_t at = 12;
    bool haveFmt = false;
    while (at + 8 <= s.size()) {
        std::string id = s.substr(at, 4);
        uint32_t len = Get32(s, at + 4);
        size_t body = at + 8;
        if (body + len > s.size()) return fail("chunk runs past the end");
        if (id == "fmt ") {
            if (len < 16 || Get16(s, body) != 1) return fail("not PCM");
            out.channels = Get16(s, body + 2);
            out.sampleRate = static_cast<int>(Get32(s, body + 4));
            out.bitsPerSample = Get16(s, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt || out.bitsPerSample != 16) return fail("data before fmt or not 16-bit");
            out.samples.resize(len / 2);
            std::memcpy(out.samples.data(), s.data() + body, out.samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes up 6.
        at = body + len + (len & 1);
    }
    return fail("no data chunk");
}

}  // namespace ob::assetgen
