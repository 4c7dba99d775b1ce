// 8-bit RGBA PNG files (straight alpha), written by the art baker and read back by its tests.
// Output is byte-for-byte deterministic: no time stamp, fixed compression settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ob::assetgen {

bool WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba);
// Any colour type is expanded to 8-bit RGBA. False (with a reason in `error`) when unreadable.
bool ReadPng(const std::filesystem::path& file, int& w, int& h, std::vector<uint8_t>& rgba,
             std::string* error = nullptr);

}  // namespace ob::assetgen
