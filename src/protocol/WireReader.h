// Reads little-endian fields from a received frame without copying it. Every read checks the
// remaining length; after the first short read the reader is failed and returns zeros, so a
// decoder checks Ok() once at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ob {

class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> data) : _data(data) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::string_view Str();
    std::span<const std::uint8_t> Rest();

    bool Ok() const { return _ok; }
    bool AtEnd() const { return _ok && _pos == _data.size(); }
    std::size_t Position() const { return _pos; }

private:
    bool Need(std::size_t n);

    std::span<const std::uint8_t> _data;
    std::size_t _pos = 0;
    bool _ok = true;
};

}  // namespace ob
