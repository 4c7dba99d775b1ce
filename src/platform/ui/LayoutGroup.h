// LayoutGroup: the base of the components that place their children in a row, a column or a grid
// (the pooled lists of the game's panels). The UISystem's layout pass calls SetLayout top-down
// each frame before drawing, so children added, removed, shown or hidden fall into place in the
// frame drawn next; call the pass (UISystem::LayoutAll) to see it at once. Children are
// anchored at the group's top-left corner; their pivots are kept. Reference pixels.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/TextGenerator.h"

namespace ob {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places and sizes the children.
    virtual void SetLayout() = 0;
    // The size the children need (padding included), for ContentSizeFitter and nested groups.
    virtual Vec2 PreferredSize() = 0;

    // An element's size as layouts read it: its LayoutElement's preferred size when set, a nested
    // group's preferred size when that group's object fits itself, else its rectangle.
    static Vec2 PreferredSizeOf(RectTransform* rt);

protected:
    void OnEnable() override;
    RectTransform* rectTransform() const;
    // Active children with a RectTransform that take part in layout, in sibling order.
    void Children(std::vector<RectTransform*>& out) const;
    // Puts a child's rectangle with its top-left corner at (x, y) from the group's top-left
    // (y downwards) with size (w, h).
    static void Place(RectTransform* child, float x, float y, float w, float h);
};

}  // namespace ob
