// RectTransform: the placement of an interface element as a rectangle anchored in its parent's
// rectangle (anchors min/max, pivot, anchored position, size delta), in canvas reference pixels.
// The object's Transform stays the placement the rest of the engine reads: the anchored position
// is the Transform's local position measured from the anchor reference point, so code that moves
// the Transform directly and code that sets the anchored position agree. When the parent's size
// or the anchors change, Sync() moves the Transform so the anchored position is kept.
// The layout inputs are set through setters: a real change marks the element for the interface's
// layout pass, which then lays out only the marked elements (and the children whose parent
// rectangle they change), reusing the placement of everything else.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ob {

class RectTransform : public Copyable<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return _anchorMin; }
    Vec2 anchorMax() const { return _anchorMax; }
    Vec2 pivot() const { return _pivot; }
    Vec2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    // Both anchors at once (a point when equal).
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    // A new object under `parent` with a RectTransform (the usual way to build interface objects).
    static RectTransform* Create(std::string name, GameObject* parent);

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 position);
    // The rectangle in local coordinates (around the pivot).
    Rect rect() const;
    Vec2 size() const {
        const Rect r = rect();
        return {r.width, r.height};
    }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners relative to the anchor corners (as an editor shows "left/bottom" and "right/top").
    Vec2 offsetMin();
    Vec2 offsetMax();
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent with the given insets.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // World (= screen pixels for canvases on screen) corners: bottom-left, top-left, top-right,
    // bottom-right. Rotation and scale of every transform above apply.
    std::array<Vec2, 4> GetWorldCorners();
    Vec2 WorldCenter();
    Affine2 LocalToWorld();
    // The screen point in this rectangle's local coordinates; false when the transform is degenerate.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local);
    bool ContainsScreenPoint(Vec2 screen);
    // Axis-aligned bounds of the world corners.
    Rect WorldBounds();

    // Applies anchor/parent-size changes to the Transform (the interface passes call it each frame).
    void Sync();
    // The same, and rect(), given the parent's rectangle (walks that know it pass it down).
    void SyncIn(const Rect& parentRect);
    Rect RectIn(const Rect& parentRect) const;
    // Sync for this object and every RectTransform above it, so world queries see current layout.
    void SyncChain();
    // True while the interface's draw pass runs right after its layout pass: every element on a
    // canvas is then in sync with its parent, and SyncChain has nothing to do.
    static bool layoutFresh;
    // Sync for every RectTransform of a subtree, inactive ones included (before copying a template).
    static void SyncTree(GameObject* root);

    // Dirty marks for the layout pass. MarkLayoutDirty: this element needs laying out (its
    // ancestors learn that something below them does). The pass reads and clears the marks.
    void MarkLayoutDirty();
    bool layoutDirty() const { return _dirty; }
    bool layoutBelowDirty() const { return _belowDirty; }
    void ClearLayoutMarks() { _dirty = false; }
    void ClearBelowMark() { _belowDirty = false; }
    // The anchor reference point the Transform's position was last measured from (no sync).
    Vec2 anchorReference() const { return _ref; }
    // Marks every RectTransform of the subtree (a pass that lays out everything).
    static void MarkTreeDirty(GameObject* root);
    // After the element's own layout: when its rectangle differs from the one its children were
    // last laid out in, marks the children.
    void NoteRect(const Rect& own);

    // A rectangle appears (or goes) for the children to anchor in.
    RectTransform() { InputChanged(); }
    RectTransform(const RectTransform&) = default;
    ~RectTransform() override;
    std::string TypeName() const override { return "RectTransform"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTransformParentChanged() override;

private:
    Rect ParentRect() const;
    Vec2 RefPoint(const Rect& parentRect) const;

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};
    // A count of changes to any layout input anywhere (values, parents, rectangles added or
    // gone): what was worked out at the current count still holds. Copies start without.
    struct Stamp {
        uint64_t value = 0;
        Stamp() = default;
        Stamp(const Stamp&) {}
        Stamp& operator=(const Stamp&) {
            value = 0;
            return *this;
        }
    };
    static uint64_t s_changes;
    static void InputChanged() { ++s_changes; }
    mutable Stamp _rectStamp;  // _rectCache is rect() as of this count
    mutable Rect _rectCache{};
    Stamp _syncStamp;  // the Transform was last measured from the anchors as of this count

    Rect _laidRect{};  // own rectangle when the children were last marked for it
    bool _laidRectValid = false;
    bool _dirty = true;
    bool _belowDirty = false;

    Vec2 _ref{};  // anchor reference point the Transform's local position was last measured from
    bool _refValid = false;
    Ref<const GameObject> _refParent;
};

}  // namespace ob
