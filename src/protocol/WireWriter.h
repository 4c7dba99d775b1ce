// Appends little-endian fields to a byte buffer it does not own; the buffer's capacity is kept
// between frames so the relay path reuses it. Strings carry a 16-bit length.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/RealtimeValue.h"

namespace ob {

class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : _out(out) {}

    void U8(std::uint8_t v) { _out.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Longer texts are cut at 65535 bytes; callers validate lengths before writing.
    void Str(std::string_view s);
    void Bytes(std::span<const std::uint8_t> bytes);
    // A count byte then each value with its tag; at most 255 values are written.
    void Values(const RealtimeValues& values);

private:
    std::vector<std::uint8_t>& _out;
};

}  // namespace ob
