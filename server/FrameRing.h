// A queue of encoded frames whose slots keep their capacity when reused, so the relay path
// stops allocating once a connection has warmed up. Each frame carries the reliable sequence
// number it was sent with (0 for unreliable). Trim() gives back what a burst left behind, and
// an optional shared counter follows the bytes the ring holds on to (its capacity), so a
// server-wide total can be capped. Not thread-safe; owners lock around it.
#pragma once

#include <atomic>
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

    FrameRing() = default;
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Every change of Reserved() is added to `account` from here on (and taken back at the end).
    void SetAccount(std::atomic<std::int64_t>* account);

    void Push(std::uint32_t seq, std::span<const std::uint8_t> bytes) { Push(seq, {}, bytes); }
    // One frame made of two parts (a header and its payload).
    void Push(std::uint32_t seq, std::span<const std::uint8_t> head, std::span<const std::uint8_t> bytes);
    Frame& Front() { return _slots[_head]; }
    Frame& At(std::size_t i) { return _slots[(_head + i) % _slots.size()]; }
    void PopFront();
    void Clear();
    // Frees idle slots' buffers and a slot table far larger than needed, when what is held
    // exceeds the live frames by more than a small slack. Live frames keep their buffers (a
    // write in flight may point at one).
    void Trim() { Trim(kTrimSlack); }
    // The same with a slack of one's own (0: keep only what live frames hold).
    void Trim(std::size_t slack);
    // Held bytes beyond the live frames that Trim() leaves alone: a warmed-up ring of small
    // frames stays as it is and keeps the relay path free of allocations.
    static constexpr std::size_t kTrimSlack = 4096;
    std::size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    std::size_t Bytes() const { return _bytes; }
    // Heap bytes held: the slot table and every slot's buffer capacity.
    std::size_t Reserved() const { return _reserved; }

private:
    void AddReserved(std::int64_t delta);

    std::vector<Frame> _slots;
    std::size_t _head = 0;
    std::size_t _size = 0;
    std::size_t _bytes = 0;
    std::size_t _reserved = 0;
    std::atomic<std::int64_t>* _account = nullptr;
};

}  // namespace ob
