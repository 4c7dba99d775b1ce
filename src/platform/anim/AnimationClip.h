// AnimationClip: keyframed properties of an object and its children over time, plus events.
// Curves address an object by a slash path relative to the animated root ("" is the root) and
// one property of it. Float properties interpolate linearly between keys (or hold, for step
// curves); sprites and the active flag always hold the last key. Clips are shared, read-only
// assets: the per-object bindings live in the Animator that plays them. Times are in seconds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace ob {

enum class AnimProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    RotationZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,  // through the object's IColorTarget
    Active,  // 0 inactive, anything else active
};

// "position.x", "scale.y", "rotation.z", "color.a", "active" and so on; false when unknown.
bool ParseAnimProperty(const std::string& text, AnimProperty& out);
const char* AnimPropertyName(AnimProperty p);

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct FloatCurve {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // ascending time
    bool step = false;           // hold each key's value until the next key

    float Evaluate(float time) const;
};

struct SpriteKey {
    float time = 0;
    std::string sprite;  // a sprite reference resolved through AnimationClip::SetSpriteResolver
    // Set directly by code-built clips, or cached on first use (clips are shared and read-only
    // otherwise, so the cache is mutable).
    mutable SpritePtr resolved;
    mutable bool triedResolve = false;
};

// Sprite swaps on the path's ISpriteTarget; the last key at or before the time wins.
struct SpriteCurve {
    std::string path;
    std::vector<SpriteKey> keys;

    // The key index in force at `time` (the first key before any key's time).
    size_t KeyAt(float time) const;
};

// A named operation called on the components of the animator's object when playback passes
// `time`. Arguments are optional: receivers pick the one they understand.
struct AnimationEvent {
    float time = 0;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;  // seconds; the largest key or event time when built from keys
    bool loop = false;
    std::vector<FloatCurve> curves;
    std::vector<SpriteCurve> spriteCurves;
    std::vector<AnimationEvent> events;  // ascending time

    // Sorts keys and events and extends `length` to cover them.
    void Finish();

    // Turns a sprite reference of a clip file into a sprite. The game installs one that reads its
    // resource storages; without one, or when it gives nullptr, the key shows no sprite (a key
    // met before any resolver is installed is resolved again once there is one).
    using SpriteResolver = std::function<SpritePtr(const std::string&)>;
    static void SetSpriteResolver(SpriteResolver resolver);
    static SpritePtr ResolveSprite(const SpriteKey& key);
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace ob
