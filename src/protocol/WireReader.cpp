/*
 * Each read asks Need for its bytes first and moves the cursor only when they are there; Str and
 * Rest return views that are valid only as long as the frame's memory.
 */
#include "protocol/WireReader.h"

namespace ob {

bool WireReader::Need(std::size_t n) {
    // _pos never passes the size, so this subtraction cannot wrap, whereas a sum could.
    if (!_ok || _data.size() - _pos < n) {
        _ok = false;
        return false;
    }
    return true;
}

std::uint8_t WireReader::U8() {
    if (!Need(1)) return 0;
    return _data[_pos++];
}

std::uint16_t WireReader::U16() {
    if (!Need(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(_data[_pos] | (_data[_pos + 1] << 8));
    _pos += 2;
    return v;
}

std::uint32_t WireReader::U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(_data[_pos + i]) << (8 * i);
    _pos += 4;
    return v;
}

std::string_view WireReader::Str() {
    // A failed U16 gives 0, yet Need(0) still refuses because _ok stays false.
    const std::uint16_t n = U16();
    if (!Need(n)) return {};
    std::string_view s(reinterpret_cast<const char*>(_data.data() + _pos), n);
    _pos += n;
    return s;
}

std::span<const std::uint8_t> WireReader::Rest() {
    if (!_ok) return {};
    auto rest = _data.subspan(_pos);
    _pos = _data.size();
    return rest;
}

}  // namespace ob
