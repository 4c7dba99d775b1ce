// LayoutElement: overrides what layout groups read from an element: its preferred size (values
// below 0 mean "not set": the rectangle's own size counts) or that it takes no part at all.
#pragma once

#include "platform/core/Component.h"

namespace ob {

class LayoutElement : public Copyable<LayoutElement> {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
    std::string TypeName() const override { return "LayoutElement"; }
};

}  // namespace ob
