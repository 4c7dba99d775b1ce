// RectTransform: the placement of an interface element as a rectangle anchored in its parent's
// rectangle (anchors min/max, pivot, anchored position, size delta), in canvas reference pixels.
// The object's Transform stays the placement the rest of the engine reads: the anchored position
// is the Transform's local position measured from the anchor reference point, so code that moves
// the Transform directly and code that sets the anchored position agree. When the parent's size
// or the anchors change, Sync() moves the Transform so the anchored position is kept.
#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ob {

class RectTransform : public Copyable<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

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

    std::string TypeName() const override { return "RectTransform"; }

protected:
    void Awake() override;

private:
    Rect ParentRect() const;
    Vec2 RefPoint(const Rect& parentRect) const;

    Vec2 _ref{};  // anchor reference point the Transform's local position was last measured from
    bool _refValid = false;
    Ref<const GameObject> _refParent;
};

}  // namespace ob
