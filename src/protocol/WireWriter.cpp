/*
 * Encodes by appending to the caller's vector, low byte first whatever the host's byte order;
 * nothing here clears the vector, so an encoder does that before its first field.
 */
#include "protocol/WireWriter.h"

#include <algorithm>

namespace ob {

void WireWriter::U16(std::uint16_t v) {
    _out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    _out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WireWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) _out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void WireWriter::Str(std::string_view s) {
    // Prefix and bytes use the same clamped n: an unclamped 70000 would wrap to a prefix of 4464
    // and the reader would take the remainder for the next fields.
    const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
    U16(static_cast<std::uint16_t>(n));
    _out.insert(_out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

void WireWriter::Bytes(std::span<const std::uint8_t> bytes) { _out.insert(_out.end(), bytes.begin(), bytes.end()); }

void WireWriter::Values(const RealtimeValues& values) {
    // 300 values are written as count 255 and the first 255 values.
    const std::size_t n = std::min<std::size_t>(values.size(), 0xFF);
    U8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const RealtimeValue& v = values[i];
        if (const auto* iv = std::get_if<std::int32_t>(&v)) {
            U8(static_cast<std::uint8_t>(ValueTag::Int));
            I32(*iv);
        } else if (const auto* bv = std::get_if<bool>(&v)) {
            U8(static_cast<std::uint8_t>(ValueTag::Bool));
            U8(*bv ? 1 : 0);
        } else {
            U8(static_cast<std::uint8_t>(ValueTag::Text));
            Str(std::get<std::string>(v));
        }
    }
}

}  // namespace ob
