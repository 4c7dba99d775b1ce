/*
 * Records when each file-backed picture was last drawn and, about once a second of frame time,
 * frees the longest unused ones while the pixels held pass the budget. `Frame` notes the list's
 * textures through `Use`, then calls `Trim`, which also drops entries whose texture is gone.
 */
#include "platform/render/PictureMemory.h"

#include <algorithm>

namespace ob {

void PictureMemory::Use(const TexturePtr& texture) {
    if (!texture || texture->sourceFile().empty()) return;
    // A new entry's weak pointer is empty and so counts as expired, which makes the check below
    // cover first use too.
    Entry& e = _pictures[texture.get()];
    // A new texture at the address of one gone: start afresh.
    if (e.texture.expired()) e.texture = texture;
    e.lastUsed = _now;
}

void PictureMemory::Frame(const DrawList& list, double now) {
    if (!_started) {
        _started = true;
        _lastTrim = now;
    }
    _now = std::max(_now, now);
    for (const DrawItem& item : list.items()) Use(item.texture);
    for (const DrawMask& mask : list.masks()) Use(mask.texture);
    if (_now - _lastTrim >= kCheckSeconds) Trim(_now);
}

size_t PictureMemory::heldBytes() const {
    size_t total = 0;
    for (const auto& entry : _pictures)
        if (TexturePtr t = entry.second.texture.lock()) total += t->MemoryBytes();
    return total;
}

void PictureMemory::Trim(double now) {
    _lastTrim = now;
    struct Held {
        TexturePtr texture;
        double lastUsed;
        size_t bytes;
    };
    std::vector<Held> idle;
    size_t total = 0;
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        TexturePtr t = it->second.texture.lock();
        if (!t) {
            it = _pictures.erase(it);
            continue;
        }
        const size_t bytes = t->MemoryBytes();
        total += bytes;
        if (bytes > 0 && now - it->second.lastUsed > _idleSeconds) idle.push_back({t, it->second.lastUsed, bytes});
        ++it;
    }
    if (total <= _budget) return;
    std::sort(idle.begin(), idle.end(), [](const Held& a, const Held& b) { return a.lastUsed < b.lastUsed; });
    // With a budget of 48 MiB, 60 held and idle pictures of 5 and 10, oldest first, the total
    // falls to 55, then 45, and the loop stops.
    for (const Held& h : idle) {
        if (total <= _budget) break;
        if (!h.texture->ReleasePixels()) continue;
        total -= h.bytes;
        ++_releases;
    }
}

}  // namespace ob
