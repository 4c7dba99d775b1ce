// PictureMemory: keeps the pixels a CPU-drawing window holds for pictures from files within a
// budget. Each shown frame notes the pictures its draw list uses; now and then, while the pixels
// in memory pass the budget, those of pictures not drawn for `idleSeconds` are freed, the longest
// unused first (Texture::ReleasePixels: decoded again from the file when next drawn). Pictures
// drawn in the last few seconds are always kept, so a screen never decodes what it shows every
// frame. Idleness is counted in seconds, not frames: the game moves on by the clock, so a window
// whose frames run late would otherwise keep the pictures of more of the game. Pictures made by
// code (fonts, render targets) are not its business. Main thread, between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace ob {

class PictureMemory {
public:
    static constexpr size_t kDefaultBudget = size_t{48} << 20;
    // A picture left for another screen goes soon (5 s kept about 8 MiB more at the peak of a
    // 10-game run, for a tenth fewer frames waiting for pictures).
    static constexpr double kIdleSeconds = 2.0;
    static constexpr double kCheckSeconds = 1.0;

    explicit PictureMemory(size_t budgetBytes = kDefaultBudget, double idleSeconds = kIdleSeconds)
        : _budget(budgetBytes), _idleSeconds(idleSeconds) {}

    // One shown frame at `now` (seconds, any steady clock that does not go back): notes what
    // `list` draws, and every kCheckSeconds frees idle pictures over the budget.
    void Frame(const DrawList& list, double now);
    // Notes a picture as used at the time of the last frame (one decoded ahead of its first
    // frame, say).
    void Use(const TexturePtr& texture);
    // Frees pictures idle since before `now - idleSeconds` while the total passes the budget
    // (Frame calls it now and then).
    void Trim(double now);

    // Bytes of pixels the noted pictures hold now; pictures freed so far.
    size_t heldBytes() const;
    size_t releases() const { return _releases; }
    size_t tracked() const { return _pictures.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        double lastUsed = 0;
    };
    size_t _budget;
    double _idleSeconds;
    double _now = 0, _lastTrim = 0;
    bool _started = false;
    size_t _releases = 0;
    std::unordered_map<const Texture*, Entry> _pictures;
};

}  // namespace ob
