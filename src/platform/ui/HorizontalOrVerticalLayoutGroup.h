// HorizontalOrVerticalLayoutGroup: children in one row (horizontal) or one column (vertical),
// `spacing` apart, aligned by `childAlignment` when they need less room than the group has.
// With childControlWidth/Height the group sets that size (the preferred size, or the whole inner
// size with childForceExpand); otherwise the children keep theirs.
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ob {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool reverseArrangement = false;

    void SetLayout() override;
    Vec2 PreferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    Vec2 ChildSize(RectTransform* child, Vec2 inner) const;
    bool _vertical;
    std::vector<RectTransform*> _children;
};

class VerticalLayoutGroup : public Copyable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : Copyable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>(true) {}
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

class HorizontalLayoutGroup : public Copyable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : Copyable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(false) {}
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

}  // namespace ob
