#include "FrameRing.h"

namespace ob {

void FrameRing::Push(std::uint32_t seq, std::span<const std::uint8_t> bytes) {
    if (_size == _slots.size()) {
        // Grow by unrolling the ring into a larger one; moved vectors keep their buffers, so a
        // write in flight that points at a frame's bytes stays valid.
        std::vector<Frame> grown(_slots.empty() ? 4 : _slots.size() * 2);
        for (std::size_t i = 0; i < _size; ++i) grown[i] = std::move(At(i));
        _slots = std::move(grown);
        _head = 0;
    }
    Frame& f = _slots[(_head + _size) % _slots.size()];
    f.seq = seq;
    f.bytes.assign(bytes.begin(), bytes.end());
    ++_size;
    _bytes += bytes.size();
}

void FrameRing::PopFront() {
    if (_size == 0) return;
    _bytes -= _slots[_head].bytes.size();
    _head = (_head + 1) % _slots.size();
    --_size;
}

void FrameRing::Clear() {
    _head = 0;
    _size = 0;
    _bytes = 0;
}

}  // namespace ob
