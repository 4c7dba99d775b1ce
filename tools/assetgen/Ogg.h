// Ogg Vorbis files from the baker's float samples (-1..1, interleaved when stereo), for the
// browser build's smaller download. Same input, same bytes: the stream's serial is fixed.
// ReadOgg decodes a file back, for the tests and for checking a bake.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ob::assetgen {

// `quality` is Vorbis's -0.1..1 scale (0.4: about 128 kbit/s for stereo at 44.1 kHz).
bool WriteOgg(const std::filesystem::path& file, int channels, const std::vector<float>& samples, float quality = 0.4f);

struct OggInfo {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
};
bool ReadOgg(const std::filesystem::path& file, OggInfo& out, std::string* error = nullptr);

}  // namespace ob::assetgen
