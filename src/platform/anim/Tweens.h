// Factories of the common tweens, each started at once and returned for chained settings.
// Targets: the transform's object, or the object of the colour component. Kill / Pause / Play
// act on every tween of one object (the pause of the game world pauses the camera's shakes).
#pragma once

#include <functional>

#include "platform/anim/Tween.h"
#include "platform/core/Math.h"

namespace ob {

class Transform;
class Component;

class Tweens {
public:
    static Tween& LocalMove(Transform& t, Vec3 to, float duration);
    static Tween& Move(Transform& t, Vec3 worldTo, float duration);
    static Tween& LocalMoveY(Transform& t, float to, float duration);
    static Tween& Scale(Transform& t, Vec3 to, float duration);
    static Tween& Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to, to, to), duration); }
    // Local rotation about z, degrees (no wrapping: 0 to 720 turns twice).
    static Tween& RotateZ(Transform& t, float toDegrees, float duration);
    // `colorTarget` must implement IColorTarget (sprite renderers, images, texts).
    static Tween& ColorTo(Component& colorTarget, Color to, float duration);
    static Tween& Fade(Component& colorTarget, float toAlpha, float duration);
    // Any float: `setter` receives the value each frame. `target` scopes Kill/Pause (may be null).
    static Tween& Float(GameObject* target, float from, float to, float duration, std::function<void(float)> setter);
    // Calls `fn` after `seconds`.
    static Tween& DelayedCall(GameObject* target, float seconds, std::function<void()> fn);

    // Shakes the local rotation (degrees per axis) around where it is, ending exactly there.
    // `vibrato`: shakes per second; `randomness`: 0..180 degrees of change of direction between
    // shakes; `fadeOut`: the amplitude falls to zero over the duration. A new shake of the same
    // transform takes over the rest position of one still running.
    static Tween& ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                                bool fadeOut = true);
    static Tween& ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                                bool fadeOut = true);

    static int Kill(const GameObject& target, bool complete = false);
    static int Pause(const GameObject& target);
    static int Play(const GameObject& target);
    static size_t Count(const GameObject& target);
};

}  // namespace ob
