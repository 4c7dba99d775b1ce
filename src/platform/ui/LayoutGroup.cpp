/*
 * Measures and places the children of rows, columns and grids, and fits an object's rectangle to
 * its content. Measuring goes up from the content: PreferredSizeOf asks a fitted nested group for
 * its PreferredSize, and a row or column in turn asks its own children. Placing goes down:
 * SetLayout reads the group's current rectangle, aligns the whole block in the space inside the
 * padding and hands each child to Place. Both refill _children first, so the list reflects the
 * hierarchy at the time of the call. Positions here run downwards from the top-left corner until
 * Place converts them.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob {

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

// Enabled: the layout pass runs the group from then on (it re-marks it each pass while enabled).
void LayoutGroup::OnEnable() {
    // Without a RectTransform there is nothing to mark, and SetLayout returns early for the same
    // reason.
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

// Later sources override earlier ones, each axis on its own: rectangle, then enabled fitter, then
// enabled LayoutElement. A 100 by 50 rectangle with a horizontal fit to text 80 wide and a
// preferredHeight of 30 gives 80 by 30. An enabled group takes precedence over a Text on the same
// object.
Vec2 LayoutGroup::PreferredSizeOf(RectTransform* rt) {
    Vec2 size = rt->size();
    const GameObject* o = rt->gameObject();
    const auto* fitter = o->GetComponent<ContentSizeFitter>();
    if (fitter && fitter->enabled()) {
        Vec2 want = size;
        if (auto* group = o->GetComponent<LayoutGroup>(); group && group->enabled()) want = group->PreferredSize();
        else if (auto* text = o->GetComponent<Text>()) want = {text->preferredWidth(), text->preferredHeight()};
        if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) size.x = want.x;
        if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize) size.y = want.y;
    }
    if (const auto* e = o->GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

void LayoutGroup::Children(std::vector<RectTransform*>& out) const {
    out.clear();
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        if (const auto* e = ch->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
}

// Both anchors sit at the parent's top-left corner, so the size delta is the size itself. The
// position is that of the pivot, with y upwards: x 10, y 20, size 100 by 40 and a centred pivot
// give (60, -40).
void LayoutGroup::Place(RectTransform* child, float x, float y, float w, float h) {
    child->SetAnchors({0, 1}, {0, 1});
    child->SetSizeDelta({w, h});
    child->SetAnchoredPosition({x + child->pivot().x * w, -y - (1 - child->pivot().y) * h});
}

// ---------------------------------------------------------------- rows and columns

Vec2 HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* child, Vec2 inner) const {
    // Only the cross axis can stretch to the inner size, heights in a row and widths in a column,
    // and it needs both the control and the expand flag. In the other cases the preferred size
    // counts.
    Vec2 size = child->size();
    const Vec2 pref = PreferredSizeOf(child);
    if (childControlWidth) size.x = (childForceExpandWidth && _vertical) ? inner.x : pref.x;
    if (childControlHeight) size.y = (childForceExpandHeight && !_vertical) ? inner.y : pref.y;
    if (!childControlWidth) size.x = pref.x;
    if (!childControlHeight) size.y = pref.y;
    return size;
}

// Sizes add up along the main axis, and the largest one counts across it. A column of three
// children 50 high, with spacing 10 and padding 5 above and below, needs 150 + 20 + 10 = 180.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    Children(_children);
    float main = 0, cross = 0;
    for (RectTransform* c : _children) {
        const Vec2 s = PreferredSizeOf(c);
        main += _vertical ? s.y : s.x;
        cross = std::max(cross, _vertical ? s.x : s.y);
    }
    if (_children.size() > 1) main += spacing * static_cast<float>(_children.size() - 1);
    return _vertical ? Vec2{cross + padding.left + padding.right, main + padding.top + padding.bottom}
                     : Vec2{main + padding.left + padding.right, cross + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Children(_children);
    // Children returns sibling order, so reversing the list flips the arrangement without touching
    // the hierarchy.
    if (reverseArrangement) std::reverse(_children.begin(), _children.end());
    const Rect r = rt->rect();
    const Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    float total = 0;
    for (RectTransform* c : _children) {
        const Vec2 s = ChildSize(c, inner);
        total += _vertical ? s.y : s.x;
    }
    if (_children.size() > 1) total += spacing * static_cast<float>(_children.size() - 1);
    const int a = static_cast<int>(childAlignment);
    // Reads the alignment as a cell of a three by three table: the remainder gives left, centre or
    // right and the quotient top, middle or bottom, as 0, 0.5 or 1. Value 5 gives column 1 and row
    // 0.5.
    const float column = static_cast<float>(a % 3) * 0.5f, row = static_cast<float>(a / 3) * 0.5f;
    // The factor shares out the leftover space: 300 available, 200 used and 0.5 start the block 50
    // after the padding. If the children need more than there is, the leftover is negative and a
    // factor above 0 starts the block before the padding edge.
    float cursor = _vertical ? padding.top + (inner.y - total) * row : padding.left + (inner.x - total) * column;
    for (RectTransform* c : _children) {
        const Vec2 s = ChildSize(c, inner);
        if (_vertical) {
            Place(c, padding.left + (inner.x - s.x) * column, cursor, s.x, s.y);
            cursor += s.y + spacing;
        } else {
            Place(c, cursor, padding.top + (inner.y - s.y) * row, s.x, s.y);
            cursor += s.x + spacing;
        }
    }
}

// ---------------------------------------------------------------- grid

int GridLayoutGroup::ColumnCount(int n) const {
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            // Rounds up so the children fit in the given rows: 7 children in 3 rows need 3
            // columns.
            return std::max(1, (n + rows - 1) / rows);
        }
        case Constraint::Flexible: break;
    }
    RectTransform* rt = rectTransform();
    const float width = (rt ? rt->rect().width : 0) - padding.left - padding.right;
    const float step = cellSize.x + spacing.x;
    // The last column has no gap after it, so one spacing is added to the width: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps rounding from losing
    // a column that fits exactly. A step of zero or less falls back to one column instead of
    // dividing.
    return step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step))) : 1;
}

Vec2 GridLayoutGroup::PreferredSize() {
    Children(_children);
    const int n = static_cast<int>(_children.size());
    // At least one column is kept, so an empty grid divides by no zero and asks for one cell's
    // width but no row height.
    const int cols = std::min(ColumnCount(n), std::max(1, n));
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x;
    const float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::SetLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Children(_children);
    const int n = static_cast<int>(_children.size());
    // Must come before the column count is capped at n, which would be zero and the divisor below.
    if (n == 0) return;
    const int cols = std::min(ColumnCount(n), n);
    const int rows = (n + cols - 1) / cols;
    const Rect r = rt->rect();
    const Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    const float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    const float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const int a = static_cast<int>(childAlignment);
    // The block is aligned as a whole, so a last row that is not full starts at the first column
    // like the others.
    const float x0 = padding.left + (inner.x - w) * static_cast<float>(a % 3) * 0.5f;
    const float y0 = padding.top + (inner.y - h) * static_cast<float>(a / 3) * 0.5f;
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 4 columns, index 5 lands in column 1 of row 1. Each child gets
        // the cell size, whatever its own preferred size.
        const int col = i % cols, row = i / cols;
        Place(_children[static_cast<size_t>(i)], x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

// Uses the same choice of content as PreferredSizeOf, but writes the result into the rectangle. An
// axis without PreferredSize is left alone, and an object with neither an enabled group nor a Text
// keeps its size.
void ContentSizeFitter::Fit() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vec2 want = rt->size();
    if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled()) want = group->PreferredSize();
    else if (auto* text = GetComponent<Text>()) want = {text->preferredWidth(), text->preferredHeight()};
    // The size delta is worked out against the anchors: fitting to 200 in a parent 500 wide with
    // anchors 0 to 1 stores -300.
    if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, want.x);
    if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, want.y);
}

}  // namespace ob
