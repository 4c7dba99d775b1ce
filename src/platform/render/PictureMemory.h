// PictureMemory: keeps the pixels a CPU-drawing window holds for pictures from files within a
// budget. Each shown frame notes the pictures its draw list uses; now and then, while the pixels
// in memory pass the budget, those of pictures not drawn for `idleFrames` frames are freed, the
// longest unused first (Texture::ReleasePixels: decoded again from the file when next drawn).
// Pictures drawn in the last few seconds are always kept, so a screen never decodes what it
// shows every frame. Pictures made by code (fonts, render targets) are not its business.
// Main thread, between frames.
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
    // 2 s at 30 fps: a picture left for another screen goes soon (5 s kept about 8 MiB more at
    // the peak of a 10-game run, for a tenth fewer frames waiting for pictures).
    static constexpr uint64_t kIdleFrames = 60;
    static constexpr uint64_t kCheckEvery = 30;

    explicit PictureMemory(size_t budgetBytes = kDefaultBudget, uint64_t idleFrames = kIdleFrames)
        : _budget(budgetBytes), _idleFrames(idleFrames) {}

    // One shown frame: notes what `list` draws, and every kCheckEvery frames frees idle pictures
    // over the budget.
    void Frame(const DrawList& list);
    // Notes a picture as used now (one decoded ahead of its first frame, say).
    void Use(const TexturePtr& texture);
    // Frees idle pictures while the total passes the budget (Frame calls it now and then).
    void Trim();

    // Bytes of pixels the noted pictures hold now; pictures freed so far.
    size_t heldBytes() const;
    size_t releases() const { return _releases; }
    size_t tracked() const { return _pictures.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    size_t _budget;
    uint64_t _idleFrames;
    uint64_t _frame = 0;
    size_t _releases = 0;
    std::unordered_map<const Texture*, Entry> _pictures;
};

}  // namespace ob
