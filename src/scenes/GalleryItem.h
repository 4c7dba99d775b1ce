// GalleryItem: marks one card of the gallery with the key it shows (one card per key of the
// list), so tests and tools can find every card, shown or scrolled away.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ob {

class GalleryItem : public Copyable<GalleryItem> {
public:
    std::string key;
    std::string kind;
    std::string resourcePath;
    std::string TypeName() const override { return "GalleryItem"; }
};

}  // namespace ob
