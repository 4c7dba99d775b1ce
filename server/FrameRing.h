// A queue of encoded frames whose slots keep their capacity when reused, so the relay path
// stops allocating once a connection has warmed up. Each frame carries the reliable sequence
// number it was sent with (0 for unreliable). Not thread-safe; owners lock around it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ob {

class FrameRing {
public:
    struct Frame {
        std::uint32_t seq = 0;
        std::vector<std::uint8_t> bytes;
    };

    void Push(std::uint32_t seq, std::span<const std::uint8_t> bytes);
    Frame& Front() { return _slots[_head]; }
    Frame& At(std::size_t i) { return _slots[(_head + i) % _slots.size()]; }
    void PopFront();
    void Clear();
    std::size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    std::size_t Bytes() const { return _bytes; }

private:
    std::vector<Frame> _slots;
    std::size_t _head = 0;
    std::size_t _size = 0;
    std::size_t _bytes = 0;
};

}  // namespace ob
