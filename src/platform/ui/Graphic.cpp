/*
 * Keeps a transition tint beside the graphic's own colour: CrossFadeColor sets it at once or
 * starts a fade, AdvanceTween moves the fade on, and Draw multiplies tint, colour and the
 * context's alpha before handing the result to OnPopulate.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ob {

Graphic::Graphic(const Graphic& o)
    : Copyable<Graphic>(o), IColorTarget(o), color(o.color), raycastTarget(o.raycastTarget) {}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::CrossFadeColor(Color target, float duration, bool, bool useAlpha) {
    // Without useAlpha the fade keeps the alpha the tint has now.
    if (!useAlpha) target.a = _tint.a;
    // An object that is not active in the hierarchy takes the final tint at once instead of
    // fading.
    if (duration <= 0 || !gameObject() || !gameObject()->activeInHierarchy()) {
        _tint = target;
        _tweening = false;
        return;
    }
    // A new fade starts from the current tint, so redirecting one midway makes no jump.
    _tweenFrom = _tint;
    _tweenTo = target;
    _tweenTime = 0;
    _tweenDuration = duration;
    if (!_tweening) {
        _tweening = true;
        UISystem::Get()->AddTween(this);
    }
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color c = _tint;
    c.a = alpha;
    CrossFadeColor(c, duration, ignoreTimeScale, true);
}

bool Graphic::AdvanceTween(float dt) {
    if (!_tweening) return false;
    _tweenTime += dt;
    const float t = _tweenDuration > 0 ? Clamp01(_tweenTime / _tweenDuration) : 1;
    _tint = Lerp(_tweenFrom, _tweenTo, t);
    if (t >= 1) _tweening = false;
    return _tweening;
}

bool Graphic::Raycast(Vec2 screenPoint) {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Graphic::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = color * _tint;
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    OnPopulate(ctx, rt->LocalToWorld(), rt->rect(), c);
}

void Graphic::OnPopulate(UIDrawContext& ctx, const Affine2& toScreen, const Rect& r, Color c) {
    // The inner matrix stretches the unit square over the rectangle, then toScreen places it.
    ctx.Quad(nullptr, {}, toScreen * Affine2{r.width, 0, 0, r.height, r.x, r.y}, c);
}

}  // namespace ob
