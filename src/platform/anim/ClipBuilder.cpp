/*
 * Fills one AnimationClip through chained calls. A key goes to the curve that matches its path,
 * and for number curves its property too, and that curve is made on first use. Build() finishes
 * the clip and returns the builder's own pointer, not a copy, so calls made afterwards change the
 * clip already handed out.
 */
#include "platform/anim/ClipBuilder.h"

#include <memory>

namespace ob {

ClipBuilder::ClipBuilder(std::string name) : _clip(std::make_shared<AnimationClip>()) { _clip->name = std::move(name); }

ClipBuilder& ClipBuilder::Length(float seconds) {
    _clip->length = seconds;
    return *this;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
    _clip->loop = loop;
    return *this;
}

FloatCurve& ClipBuilder::CurveFor(const std::string& path, AnimProperty property, bool step) {
    for (auto& c : _clip->curves)
        if (c.path == path && c.property == property) return c;
    FloatCurve c;
    c.path = path;
    c.property = property;
    // The step flag is settled when the curve is made: StepKey() after Key() on the same path and
    // property leaves it unstepped. Active curves step either way.
    c.step = step || property == AnimProperty::Active;
    _clip->curves.push_back(std::move(c));
    return _clip->curves.back();
}

SpriteCurve& ClipBuilder::SpriteCurveFor(const std::string& path) {
    for (auto& c : _clip->spriteCurves)
        if (c.path == path) return c;
    SpriteCurve c;
    c.path = path;
    _clip->spriteCurves.push_back(std::move(c));
    return _clip->spriteCurves.back();
}

ClipBuilder& ClipBuilder::Key(const std::string& path, AnimProperty property, float time, float value) {
    CurveFor(path, property, false).keys.push_back({time, value});
    return *this;
}

ClipBuilder& ClipBuilder::StepKey(const std::string& path, AnimProperty property, float time, float value) {
    CurveFor(path, property, true).keys.push_back({time, value});
    return *this;
}

ClipBuilder& ClipBuilder::SpriteKey(const std::string& path, float time, SpritePtr sprite) {
    // Qualified because the plain name means the method here.
    ob::SpriteKey k;
    k.time = time;
    k.sprite = sprite ? sprite->name : std::string();
    k.resolved = std::move(sprite);
    // Marked as tried even for a null sprite, which leaves an empty name; SpriteRef() stores just
    // the text.
    k.triedResolve = true;
    SpriteCurveFor(path).keys.push_back(std::move(k));
    return *this;
}

ClipBuilder& ClipBuilder::SpriteRef(const std::string& path, float time, std::string reference) {
    ob::SpriteKey k;
    k.time = time;
    k.sprite = std::move(reference);
    SpriteCurveFor(path).keys.push_back(std::move(k));
    return *this;
}

ClipBuilder& ClipBuilder::Event(float time, std::string function, std::string stringParameter, float floatParameter,
                                int intParameter) {
    _clip->events.push_back({time, std::move(function), std::move(stringParameter), floatParameter, intParameter});
    return *this;
}

AnimationClipPtr ClipBuilder::Build() {
    _clip->Finish();
    return _clip;
}

}  // namespace ob
