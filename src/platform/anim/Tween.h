// Tween: one value animation (a move, scale, turn, colour or any float over time) with easing,
// a start delay, loops and callbacks. Tweens are made by the factories in Tweens.h, run by the
// TweenManager at the engine's AfterUpdate hook, and belong to a target object: a tween whose
// target is destroyed ends silently, and Tweens::Pause/Play/Kill act on all tweens of a target.
// They advance by the engine's frame delta unless set to a time line of the time controller.
// Settings are chained: Tweens::LocalMove(t, to, 1).SetEase(Ease::Linear).OnComplete(fn); the
// default ease is OutQuad.
#pragma once

#include <functional>
#include <memory>

#include "platform/anim/Ease.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ob {

class GameObject;

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0: forever. Each loop lasts the tween's duration.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTimeLine(TimeLine line);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause() { _paused = true; }
    void Play() { _paused = false; }
    // Ends the tween; with `complete` it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && !_paused; }
    float Elapsed() const { return _elapsed; }
    float duration() const { return _duration; }
    int loops() const { return _loops; }
    GameObject* target() const { return _target.get(); }
    bool HasTarget(const GameObject* o) const { return _target.raw() == o; }
    TimeLine timeLine() const { return _line; }

    // One step of `deltaSeconds`; the manager calls it. Returns false once the tween has ended.
    bool Advance(float deltaSeconds);

protected:
    Tween(GameObject* target, float duration);
    // Reads the start value; runs when the delay has passed.
    virtual void Begin() {}
    // Applies eased progress `t` (0..1) of loop `loopIndex`.
    virtual void Apply(float t, int loopIndex) = 0;
    // True while what the tween drives is alive (beyond the target object itself).
    virtual bool Alive() const { return true; }

private:
    void ApplyAt(float activeTime);
    void End(bool completed);

    WeakRef<GameObject> _target;
    bool _hadTarget = false;
    float _duration = 0;
    float _delay = 0;
    float _elapsed = 0;  // seconds since the tween was made, delay included
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::OutQuad;
    TimeLine _line = TimeLine::Engine;
    bool _begun = false;
    bool _paused = false;
    bool _killed = false;
    std::function<void()> _onComplete, _onUpdate, _onKill;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace ob
