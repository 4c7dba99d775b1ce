// AnimationSystem: advances every enabled Animator and then every running tween once per frame,
// at the engine's AfterUpdate hook, by the engine's (clamped) frame delta. It hooks itself into
// whichever engine is current the first time something registers, and again after that engine
// is replaced (tests make one engine per case). Main thread only.
#pragma once

#include <cstddef>

namespace ob {

class Animator;

class AnimationSystem {
public:
    static void Add(Animator* animator);
    static void Remove(Animator* animator);
    // Installs the frame hook on the current engine when it is not installed there yet.
    static void EnsureHook();
    // One frame of animation: animators, then tweens. The hook calls it with the frame delta.
    static void Tick(float deltaSeconds);
    static size_t AnimatorCount();
};

}  // namespace ob
