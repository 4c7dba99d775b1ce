// A holder of one sprite mask that the planet switches on and off and gives a picture. The mask
// itself is set by the scene (usually on the same object).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/render/SpriteMask.h"

namespace ob {

class CustomSpriteMask : public Copyable<CustomSpriteMask> {
public:
    Ref<SpriteMask> spriteMask;

    std::string TypeName() const override { return "CustomSpriteMask"; }
};

}  // namespace ob
