#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace ob {

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    return o->AddComponent<RectTransform>();
}

Rect RectTransform::ParentRect() const {
    const GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    const RectTransform* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    return prt ? prt->rect() : Rect{};
}

Vec2 RectTransform::RefPoint(const Rect& pr) const {
    const Vec2 aMin{pr.x + _anchorMin.x * pr.width, pr.y + _anchorMin.y * pr.height};
    const Vec2 aMax{pr.x + _anchorMax.x * pr.width, pr.y + _anchorMax.y * pr.height};
    return {Lerp(aMin.x, aMax.x, _pivot.x), Lerp(aMin.y, aMax.y, _pivot.y)};
}

uint64_t RectTransform::s_changes = 1;

RectTransform::~RectTransform() { InputChanged(); }

Rect RectTransform::rect() const {
    // Asked for by every graphic drawn and every placement; the walk up to the canvas is the
    // cost, and nothing it reads has changed since the last time.
    if (_rectStamp.value == s_changes) return _rectCache;
    _rectCache = RectIn(ParentRect());
    _rectStamp.value = s_changes;
    return _rectCache;
}

Rect RectTransform::RectIn(const Rect& pr) const {
    const float w = (_anchorMax.x - _anchorMin.x) * pr.width + _sizeDelta.x;
    const float h = (_anchorMax.y - _anchorMin.y) * pr.height + _sizeDelta.y;
    return {-_pivot.x * w, -_pivot.y * h, w, h};
}

void RectTransform::Awake() { Sync(); }

// Shown again: whatever changed above it while hidden is laid out now.
void RectTransform::OnEnable() { MarkLayoutDirty(); }

void RectTransform::OnTransformParentChanged() {
    _laidRectValid = false;  // the children are placed again in the new parent's rectangle
    InputChanged();
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == _anchorMin) return;
    _anchorMin = v;
    InputChanged();
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == _anchorMax) return;
    _anchorMax = v;
    InputChanged();
    MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == _pivot) return;
    _pivot = v;
    InputChanged();
    MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    InputChanged();
    MarkLayoutDirty();
}

void RectTransform::MarkLayoutDirty() {
    _dirty = true;
    // Up to the first ancestor that already knows (the pass clears from the top down, so the
    // marks above a known one are there too, or it is hidden and is marked again when shown).
    if (!gameObject()) return;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent()) {
        auto* rt = p->GetComponent<RectTransform>();
        if (!rt) continue;
        if (rt->_belowDirty) break;
        rt->_belowDirty = true;
    }
}

void RectTransform::MarkTreeDirty(GameObject* root) {
    if (!root) return;
    if (auto* rt = root->GetComponent<RectTransform>()) {
        rt->MarkLayoutDirty();
        rt->_belowDirty = true;
    }
    for (auto& ch : root->children()) MarkTreeDirty(ch.get());
}

void RectTransform::NoteRect(const Rect& own) {
    if (_laidRectValid && own == _laidRect) return;
    _laidRect = own;
    _laidRectValid = true;
    for (auto& ch : gameObject()->children())
        if (auto* rt = ch->GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

void RectTransform::Sync() {
    if (!gameObject()) return;
    if (_syncStamp.value == s_changes && _refValid && _refParent == gameObject()->parent()) return;
    SyncIn(ParentRect());
}

void RectTransform::SyncIn(const Rect& pr) {
    if (!gameObject()) return;
    const GameObject* parent = gameObject()->parent();
    Vec3& lp = transform().localPosition;
    _syncStamp.value = s_changes;
    if (!_refValid) {
        // A new element: a Transform still at the parent's pivot means "not placed yet", which
        // puts it at the anchor reference point (anchored position zero); a Transform placed by
        // hand keeps its place.
        _ref = RefPoint(pr);
        _refValid = true;
        _refParent = parent;
        if (lp.x == 0 && lp.y == 0) {
            lp.x = _ref.x;
            lp.y = _ref.y;
        }
        return;
    } else if (_refParent != parent) {
        // Re-parented (or copied): the Transform already holds the placement wanted.
        _ref = RefPoint(pr);
        _refParent = parent;
        return;
    }
    const Vec2 fresh = RefPoint(pr);
    if (fresh != _ref) {
        lp.x += fresh.x - _ref.x;
        lp.y += fresh.y - _ref.y;
        _ref = fresh;
    }
}

bool RectTransform::layoutFresh = false;

void RectTransform::SyncChain() {
    if (layoutFresh) return;
    // From the top down, so each rectangle of the chain is worked out once (Sync moves
    // Transforms, never rectangles).
    GameObject* chain[64];
    int n = 0;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (n == 64) {  // deeper than any interface: the plain way
            for (GameObject* p = gameObject(); p; p = p->parent())
                if (auto* rt = p->GetComponent<RectTransform>()) rt->Sync();
            return;
        }
        chain[n++] = o;
    }
    Rect parentRect{};
    while (n-- > 0) {
        if (auto* rt = chain[n]->GetComponent<RectTransform>()) {
            rt->SyncIn(parentRect);
            parentRect = rt->RectIn(parentRect);
        } else {
            parentRect = Rect{};  // a child of an object without a rectangle has none to anchor in
        }
    }
}

void RectTransform::SyncTree(GameObject* root) {
    if (!root) return;
    if (auto* rt = root->GetComponent<RectTransform>()) rt->Sync();
    for (auto& ch : root->children()) SyncTree(ch.get());
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    const Vec3& lp = transform().localPosition;
    return {lp.x - _ref.x, lp.y - _ref.y};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Sync();
    Vec3& lp = transform().localPosition;
    lp.x = _ref.x + position.x;
    lp.y = _ref.y + position.y;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const Rect pr = ParentRect();
    Vec2 sd = _sizeDelta;
    if (axis == Axis::Horizontal) sd.x = s - (_anchorMax.x - _anchorMin.x) * pr.width;
    else sd.y = s - (_anchorMax.y - _anchorMin.y) * pr.height;
    SetSizeDelta(sd);
}

Vec2 RectTransform::offsetMin() {
    const Vec2 ap = anchoredPosition();
    return {ap.x - _sizeDelta.x * _pivot.x, ap.y - _sizeDelta.y * _pivot.y};
}

Vec2 RectTransform::offsetMax() {
    const Vec2 ap = anchoredPosition();
    return {ap.x + _sizeDelta.x * (1 - _pivot.x), ap.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 omax = offsetMax();
    SetSizeDelta(omax - v);
    Sync();
    SetAnchoredPosition({v.x + _sizeDelta.x * _pivot.x, v.y + _sizeDelta.y * _pivot.y});
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 omin = offsetMin();
    SetSizeDelta(v - omin);
    Sync();
    SetAnchoredPosition({omin.x + _sizeDelta.x * _pivot.x, omin.y + _sizeDelta.y * _pivot.y});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

Affine2 RectTransform::LocalToWorld() {
    SyncChain();
    return transform().localToWorldMatrix();
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() {
    const Affine2 m = LocalToWorld();
    const Rect r = rect();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
            m.Apply({r.x + r.width, r.y})};
}

Vec2 RectTransform::WorldCenter() {
    const Rect r = rect();
    return LocalToWorld().Apply(r.center());
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) {
    const Affine2 m = LocalToWorld();
    if (m.a * m.d - m.b * m.c == 0) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    Vec2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    const Rect r = rect();
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

Rect RectTransform::WorldBounds() {
    const auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ob
