// ClipBuilder: makes an AnimationClip in code (scenes and tests), the same asset a clip of a JSON
// controller file gives. Keys may come in any order; Build() sorts them and sets the length.
//
//   auto idle = ClipBuilder("Idle").Loop().Key("", AnimProperty::PositionY, 0, 0)
//                   .Key("", AnimProperty::PositionY, 1, 0.1f).Event(1, "OnIdleEnd").Build();
#pragma once

#include <string>

#include "platform/anim/AnimationClip.h"

namespace ob {

class ClipBuilder {
public:
    explicit ClipBuilder(std::string name);
    ClipBuilder& Length(float seconds);
    ClipBuilder& Loop(bool loop = true);
    ClipBuilder& Key(const std::string& path, AnimProperty property, float time, float value);
    ClipBuilder& StepKey(const std::string& path, AnimProperty property, float time, float value);
    ClipBuilder& SpriteKey(const std::string& path, float time, SpritePtr sprite);
    ClipBuilder& SpriteRef(const std::string& path, float time, std::string reference);
    ClipBuilder& Event(float time, std::string function, std::string stringParameter = {}, float floatParameter = 0,
                       int intParameter = 0);
    AnimationClipPtr Build();

private:
    FloatCurve& CurveFor(const std::string& path, AnimProperty property, bool step);
    SpriteCurve& SpriteCurveFor(const std::string& path);
    AnimationClipPtr _clip;
};

}  // namespace ob
