// GalleryThumbnail: a small copy of a picture (or of one frame of a sheet) for the gallery's
// cards, averaged down so a 1024 px picture stays smooth in a 150 px cell, and so the gallery
// keeps only small pictures in memory while the originals are dropped after loading.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ob {

class GalleryThumbnail {
public:
    // `area` in source pixels from the top-left (clipped to the picture). The result fits in
    // maxWidth x maxHeight with the area's aspect and is never larger than the area itself.
    static TexturePtr Make(const Texture& source, Rect area, int maxWidth, int maxHeight);
};

}  // namespace ob
