// GridLayoutGroup: children in cells of `cellSize`, `spacing` apart, filled row by row from the
// top-left; the number of columns fits the width, or is fixed (columns or rows).
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ob {

class GridLayoutGroup : public Copyable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    Vec2 PreferredSize() override;
    int ColumnCount(int childCount) const;
    std::string TypeName() const override { return "GridLayoutGroup"; }

private:
    std::vector<RectTransform*> _children;
};

}  // namespace ob
