/*
 * Samples animation curves and prepares clips for it. Finish must run after the last key is added,
 * because the sampling functions rely on ascending key times. Sprite references are turned into
 * sprites lazily, through one resolver shared by all clips.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>

namespace ob {

namespace {

struct PropertyName {
    AnimProperty property;
    const char* name;
};

// Both name look-ups search this table, so a new AnimProperty needs a row here; without one it
// cannot be parsed and prints as "?".
constexpr PropertyName kPropertyNames[] = {
    {AnimProperty::PositionX, "position.x"}, {AnimProperty::PositionY, "position.y"},
    {AnimProperty::PositionZ, "position.z"}, {AnimProperty::ScaleX, "scale.x"},
    {AnimProperty::ScaleY, "scale.y"},       {AnimProperty::ScaleZ, "scale.z"},
    {AnimProperty::RotationZ, "rotation.z"}, {AnimProperty::ColorR, "color.r"},
    {AnimProperty::ColorG, "color.g"},       {AnimProperty::ColorB, "color.b"},
    {AnimProperty::ColorA, "color.a"},       {AnimProperty::Active, "active"},
};

AnimationClip::SpriteResolver& Resolver() {
    static AnimationClip::SpriteResolver resolver;
    return resolver;
}

}  // namespace

bool ParseAnimProperty(const std::string& text, AnimProperty& out) {
    for (const auto& p : kPropertyNames) {
        if (text == p.name) {
            out = p.property;
            return true;
        }
    }
    return false;
}

const char* AnimPropertyName(AnimProperty p) {
    for (const auto& n : kPropertyNames)
        if (n.property == p) return n.name;
    return "?";
}

float FloatCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Times outside the keys hold the end values. These two returns also ensure that the search
    // below finds a key with another one before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it starts the segment.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (step || b.time <= a.time) return a.value;
    // With keys (0, 0) and (2, 10), time 0.5 is a quarter of the way and gives 2.5; a step curve
    // would still give 0.
    return Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Keys at 0, 0.1 and 0.2 give index 1 for time 0.15. An empty list also gives 0, so callers must
// check for keys before using the index.
size_t SpriteCurve::KeyAt(float time) const {
    size_t index = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time <= time) index = i;
        else break;
    }
    return index;
}

// The length only grows: 1 with a last key at 1.5 becomes 1.5, while 2 stays 2. Stable sorting
// keeps entries of equal time in the order they were listed.
void AnimationClip::Finish() {
    float end = length;
    for (auto& c : curves) {
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    }
    for (auto& c : spriteCurves) {
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (!events.empty()) end = std::max(end, events.back().time);
    length = end;
}

void AnimationClip::SetSpriteResolver(SpriteResolver resolver) { Resolver() = std::move(resolver); }

SpritePtr AnimationClip::ResolveSprite(const SpriteKey& key) {
    if (key.resolved || key.triedResolve) return key.resolved;
    // Without a resolver nothing is remembered, so a clip sampled before the game installs one
    // still finds its sprites later.
    if (!Resolver()) return nullptr;
    // Set before the look-up so that a failure is remembered too: a missing sprite is asked for
    // once per key, not at every sample.
    key.triedResolve = true;
    if (!key.sprite.empty()) key.resolved = Resolver()(key.sprite);
    return key.resolved;
}

}  // namespace ob
