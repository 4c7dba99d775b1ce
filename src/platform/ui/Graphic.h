// Graphic: the base of everything an interface canvas draws (images, texts). It has a colour
// (what animations drive, through IColorTarget), `raycastTarget` (whether it takes touches), and
// a transition tint that buttons cross-fade without touching `color`; the two multiply when drawn.
// The UISystem draws graphics in hierarchy order (later siblings on top) and hit-tests them in
// reverse.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/IColorTarget.h"
#include "platform/ui/UIDrawContext.h"

namespace ob {

class RectTransform;
class Canvas;

class Graphic : public Copyable<Graphic>, public IColorTarget {
public:
    Graphic() = default;
    Graphic(const Graphic& o);

    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;  // the nearest canvas above (or on) this object

    // The transition tint; a duration of 0 sets it at once. Fades count in unscaled engine time.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
    Color tint() const { return _tint; }
    // Advances a running fade; false when none runs (the UISystem calls it).
    bool AdvanceTween(float dt);

    // Whether the screen point is inside this graphic's rectangle (filters are the caller's).
    virtual bool Raycast(Vec2 screenPoint);
    // Adds this graphic's items; the UISystem calls it for active, enabled graphics.
    void Draw(UIDrawContext& ctx);

    std::string TypeName() const override { return "Graphic"; }

protected:
    // Draws `rect` (local coordinates) mapped by `toScreen`, in the final colour. A plain graphic
    // fills its rectangle.
    virtual void OnPopulate(UIDrawContext& ctx, const Affine2& toScreen, const Rect& rect, Color finalColor);

private:
    Color _tint = Color::White();
    Color _tweenFrom = Color::White(), _tweenTo = Color::White();
    float _tweenTime = 0, _tweenDuration = 0;
    bool _tweening = false;
};

}  // namespace ob
