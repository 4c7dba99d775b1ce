/*
 * Frames are appended behind the newest one in a circular slot table and taken from its head, and
 * popped or cleared slots keep their byte buffers for later frames. Changes in held capacity go
 * through AddReserved, so the ring's own figure and the shared counter move together.
 */
#include "FrameRing.h"

namespace ob {

FrameRing::~FrameRing() {
    if (_account) _account->fetch_sub(static_cast<std::int64_t>(_reserved), std::memory_order_relaxed);
}

// The whole held amount moves from the old counter to the new one, so switching neither loses nor
// doubles bytes; null only detaches.
void FrameRing::SetAccount(std::atomic<std::int64_t>* account) {
    if (_account) _account->fetch_sub(static_cast<std::int64_t>(_reserved), std::memory_order_relaxed);
    _account = account;
    if (_account) _account->fetch_add(static_cast<std::int64_t>(_reserved), std::memory_order_relaxed);
}

void FrameRing::AddReserved(std::int64_t delta) {
    _reserved = static_cast<std::size_t>(static_cast<std::int64_t>(_reserved) + delta);
    if (_account && delta != 0) _account->fetch_add(delta, std::memory_order_relaxed);
}

void FrameRing::Push(std::uint32_t seq, std::span<const std::uint8_t> head, std::span<const std::uint8_t> bytes) {
    if (_size == _slots.size()) {
        // Grow by unrolling the ring into a larger one; moved vectors keep their buffers, so a
        // write in flight that points at a frame's bytes stays valid.
        const std::size_t oldTable = _slots.capacity() * sizeof(Frame);
        std::vector<Frame> grown(_slots.empty() ? 4 : _slots.size() * 2);
        for (std::size_t i = 0; i < _size; ++i) grown[i] = std::move(At(i));
        _slots = std::move(grown);
        _head = 0;
        AddReserved(static_cast<std::int64_t>(_slots.capacity() * sizeof(Frame)) - static_cast<std::int64_t>(oldTable));
    }
    // With 4 slots, head 3 and 2 live frames, the next frame goes to slot (3 + 2) % 4 = 1.
    Frame& f = _slots[(_head + _size) % _slots.size()];
    const std::size_t before = f.bytes.capacity();
    f.seq = seq;
    f.bytes.reserve(head.size() + bytes.size());
    f.bytes.assign(head.begin(), head.end());
    f.bytes.insert(f.bytes.end(), bytes.begin(), bytes.end());
    AddReserved(static_cast<std::int64_t>(f.bytes.capacity()) - static_cast<std::int64_t>(before));
    ++_size;
    _bytes += head.size() + bytes.size();
}

// The popped slot's buffer stays allocated, so _bytes drops but _reserved does not.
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

void FrameRing::Trim(std::size_t slack) {
    if (_reserved <= _bytes + slack) return;
    std::size_t table = 0;
    // Five live frames get a table of 8 slots; an empty ring gets none and gives everything back.
    if (_size > 0) {
        table = 4;
        while (table < _size) table *= 2;
    }
    std::vector<Frame> kept(table);
    // At() reads through the old table and head, so both are replaced only after the moves.
    for (std::size_t i = 0; i < _size; ++i) kept[i] = std::move(At(i));
    std::size_t reserved = kept.capacity() * sizeof(Frame);
    for (std::size_t i = 0; i < _size; ++i) reserved += kept[i].bytes.capacity();
    _slots = std::move(kept);
    _head = 0;
    AddReserved(static_cast<std::int64_t>(reserved) - static_cast<std::int64_t>(_reserved));
}

}  // namespace ob
