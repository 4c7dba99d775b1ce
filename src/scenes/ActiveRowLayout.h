// Lays a row of interface elements out side by side, centred, counting only the ones that are
// shown: the result panel hides some of its buttons, and the rest close up in the middle.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class RectTransform;

class ActiveRowLayout : public Copyable<ActiveRowLayout> {
public:
    std::vector<Ref<RectTransform>> items;
    float spacing = 20;
    float y = 0;

    void Arrange();

    std::string TypeName() const override { return "ActiveRowLayout"; }

protected:
    void LateUpdate() override { Arrange(); }
};

}  // namespace ob
