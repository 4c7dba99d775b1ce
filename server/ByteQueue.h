// The bytes a connection has queued for its socket, in one contiguous buffer: whatever a turn
// of the loop queued goes out in one write, and what the socket did not take stays at the
// front. The buffer is only held while something waits in it. Not thread-safe; owners lock
// around it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ob {

class ByteQueue {
public:
    // Appends one frame made of two parts (a header and its payload).
    void Append(std::span<const std::uint8_t> head, std::span<const std::uint8_t> bytes) {
        const std::size_t add = head.size() + bytes.size();
        if (_head > 0 && _buffer.size() + add > _buffer.capacity()) {
            // Slide what is left to the front before growing: the buffer stays the working size.
            _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_head));
            _head = 0;
        }
        // The first frame gets a buffer of its own size (a sweep that pings thousands of
        // connections at once then holds little); more frames grow it by doubling.
        if (_buffer.capacity() == 0) _buffer.reserve(add);
        _buffer.insert(_buffer.end(), head.begin(), head.end());
        _buffer.insert(_buffer.end(), bytes.begin(), bytes.end());
    }
    void Append(std::span<const std::uint8_t> bytes) { Append({}, bytes); }
    // The bytes waiting, oldest first.
    std::span<const std::uint8_t> Data() const { return std::span(_buffer).subspan(_head); }
    std::size_t Bytes() const { return _buffer.size() - _head; }
    bool Empty() const { return Bytes() == 0; }
    // n bytes were written: they leave the queue; an emptied queue gives its buffer back.
    void Consume(std::size_t n) {
        _head += n;
        if (_head >= _buffer.size()) Clear();
    }
    void Clear() {
        std::vector<std::uint8_t>().swap(_buffer);
        _head = 0;
    }
    // Heap bytes held.
    std::size_t Reserved() const { return _buffer.capacity(); }

private:
    std::vector<std::uint8_t> _buffer;
    std::size_t _head = 0;
};

}  // namespace ob
