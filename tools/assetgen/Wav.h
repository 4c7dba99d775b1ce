// 16-bit PCM WAV files at 44.1 kHz, mono or stereo. Written by the sound baker from float samples
// in -1..1 (interleaved when stereo), read back by its tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ob::assetgen {

constexpr int kSampleRate = 44100;

bool WriteWav(const std::filesystem::path& file, int channels, const std::vector<float>& samples);

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;  // interleaved
};
bool ReadWav(const std::filesystem::path& file, WavInfo& out, std::string* error = nullptr);

}  // namespace ob::assetgen
