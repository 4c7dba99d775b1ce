/*
 * Builds the common tweens and hands each one to the tween manager. A factory wraps a getter and
 * setter, a colour target, a bare delay or a shake in a Tween subclass, and Start registers it and
 * returns a reference for chaining. The base class then drives the subclass: Begin captures the
 * starting state, Apply writes the value for a progress t, and Alive tells whether the thing
 * written to still exists.
 */
#include "platform/anim/Tweens.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/anim/TweenManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/IColorTarget.h"

namespace ob {

namespace {

// Interpolates any type that has +, - and multiplication by a float. The start value is read
// through the getter in Begin rather than at creation, so it reflects changes made in between;
// SetFrom turns that read off.
template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(GameObject* target, float duration, std::function<V()> get, std::function<void(const V&)> set, V to,
               std::function<bool()> alive = {})
        : Tween(target, duration), _get(std::move(get)), _set(std::move(set)), _to(to), _alive(std::move(alive)) {}

    void SetFrom(V from) {
        _from = from;
        _fixedFrom = true;
    }

protected:
    void Begin() override {
        if (!_fixedFrom) _from = _get();
    }
    // A nonzero loopIndex shifts the whole range by that many steps. From 0 to 10 with loopIndex 2
    // and t 0.5 this sets 0 + 20 + 5 = 25.
    void Apply(float t, int loopIndex) override {
        const V step = _to - _from;
        _set(_from + step * static_cast<float>(loopIndex) + step * t);
    }
    // An empty check counts as alive.
    bool Alive() const override { return !_alive || _alive(); }

private:
    std::function<V()> _get;
    std::function<void(const V&)> _set;
    V _from{};
    V _to;
    bool _fixedFrom = false;
    std::function<bool()> _alive;
};

// Colour interpolation without the vector operators the template needs.
class ColorTween final : public Tween {
public:
    ColorTween(Component& c, IColorTarget& target, Color to, bool alphaOnly, float duration)
        : Tween(c.gameObject(), duration), _component(&c), _target(&target), _to(to), _alphaOnly(alphaOnly) {}

protected:
    void Begin() override { _from = _target->GetColor(); }
    void Apply(float t, int) override {
        if (!_component) return;
        // In alpha-only mode the current colour is read again on each call, so red, green and blue
        // set by other code during the fade are kept.
        Color c = _alphaOnly ? _target->GetColor() : Lerp(_from, _to, t);
        if (_alphaOnly) c.a = Lerp(_from.a, _to.a, t);
        _target->SetColor(c);
    }
    bool Alive() const override { return static_cast<bool>(_component); }

private:
    WeakRef<Component> _component;
    // The same object as _component, seen through its colour interface. It is a plain pointer, so
    // it may be used only while _component still resolves.
    IColorTarget* _target;
    Color _from;
    Color _to;
    bool _alphaOnly;
};

// A pure timer: it writes nothing, and its effect comes from the completion callback.
class CallTween final : public Tween {
public:
    CallTween(GameObject* target, float seconds) : Tween(target, seconds) {}

protected:
    void Apply(float, int) override {}
};

enum class ShakeKind { Rotation, Position };

// Moves a transform through a list of offsets around a rest value. Begin works out the rest value
// and the random offsets once; Apply only interpolates between them, so the same t gives the same
// pose.
class ShakeTween final : public Tween {
public:
    ShakeTween(Transform& t, ShakeKind kind, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut)
        : Tween(t.gameObject(), duration),
          _transform(&t),
          _kind(kind),
          _strength(strength),
          _vibrato(vibrato),
          _randomness(randomness),
          _fadeOut(fadeOut) {}

    ShakeKind kind() const { return _kind; }
    Transform* transform() const { return _transform; }
    Vec3 rest() const { return _rest; }
    // Until Begin has run, rest() holds no captured value, so another shake must not take it over.
    bool begun() const { return _begun; }

protected:
    void Begin() override {
        _begun = true;
        _rest = Current();
        // A shake still running on the same transform hands over its rest position.
        GameObject* owner = _transform->gameObject();
        // Current() may have just read a pose displaced by the older shake. Taking that as the
        // rest value would leave the transform permanently off its place after repeated shakes.
        // The older one is killed without its completion callback, so that only one shake of this
        // kind writes to the transform.
        TweenManager::ForEach(owner, [this](Tween& other) {
            auto* s = dynamic_cast<ShakeTween*>(&other);
            if (!s || s == this || s->kind() != _kind || s->transform() != _transform || !s->begun()) return;
            _rest = s->rest();
            s->OnComplete(nullptr);
            s->Kill(false);
        });
        const float d = duration();
        // One point per shake: vibrato 10 over 0.5 seconds gives 5. The minimum of 2 leaves one
        // displaced point plus the final rest point, and keeps the division by points - 1 below
        // away from zero.
        int points = static_cast<int>(std::lround(static_cast<float>(_vibrato) * d));
        if (points < 2) points = 2;
        _points.assign(static_cast<size_t>(points), Vec3{});
        float angle = Random::Range(0.0f, 360.0f);
        const float randomness = _randomness < 0 ? 0 : (_randomness > 180 ? 180 : _randomness);
        for (int i = 0; i < points - 1; ++i) {
            // With 5 points the factors are 1, 0.75, 0.5 and 0.25; the fifth point stays at the
            // zero offset it was assigned.
            const float fade = _fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(points - 1) : 1;
            // Each point swings to the opposite side, give or take the randomness. From 30 degrees
            // with randomness 90, the next angle lies between 120 and 300.
            if (i > 0) angle += 180 + Random::Range(-randomness, randomness);
            const float a = angle * kDeg2Rad;
            _points[static_cast<size_t>(i)] = Vec3(_strength.x * fade * std::cos(a), _strength.y * fade * std::sin(a),
                                                   _strength.z * fade * std::cos(a + kPi / 4));
        }
        // The last point is the rest position itself.
    }

    void Apply(float t, int) override {
        if (_points.empty()) return;
        const float n = static_cast<float>(_points.size());
        // Each point owns an equal share of t, and its segment runs from the point before it, or
        // from zero offset for the first. With 5 points, t 0.5 gives pos 2.5: segment 2, halfway
        // from point 1 to point 2.
        const float pos = t * n;
        size_t seg = static_cast<size_t>(pos);
        // At t 1, pos equals the point count and there is no segment left, so the exact rest value
        // is written without rounding error.
        if (seg >= _points.size()) {
            Set(_rest);
            return;
        }
        const Vec3 from = seg == 0 ? Vec3{} : _points[seg - 1];
        const Vec3 offset = Lerp(from, _points[seg], pos - static_cast<float>(seg));
        Set(_rest + offset);
    }

private:
    Vec3 Current() const {
        return _kind == ShakeKind::Rotation ? _transform->localEulerAngles : _transform->localPosition;
    }
    void Set(Vec3 v) {
        if (_kind == ShakeKind::Rotation) _transform->localEulerAngles = v;
        else _transform->localPosition = v;
    }

    Transform* _transform;  // lives as long as the target object, which the base checks
    ShakeKind _kind;
    Vec3 _strength;
    int _vibrato;
    float _randomness;
    bool _fadeOut;
    bool _begun = false;
    Vec3 _rest;
    std::vector<Vec3> _points;
};

template <class T>
Tween& Start(std::shared_ptr<T> t) {
    // Taken before the pointer is moved away. The reference does not keep the tween alive; the
    // manager's list does.
    Tween& ref = *t;
    TweenManager::Add(std::move(t));
    return ref;
}

}  // namespace

Tween& Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
    // The lambdas hold a plain pointer to the transform, so its object is passed as the tween's
    // target to tie the two lifetimes together. The other transform factories do the same.
    Transform* tr = &t;
    return Start(std::make_shared<ValueTween<Vec3>>(
        t.gameObject(), duration, [tr] { return tr->localPosition; }, [tr](const Vec3& v) { tr->localPosition = v; },
        to));
}

Tween& Tweens::Move(Transform& t, Vec3 worldTo, float duration) {
    Transform* tr = &t;
    return Start(std::make_shared<ValueTween<Vec3>>(
        t.gameObject(), duration, [tr] { return tr->position(); }, [tr](const Vec3& v) { tr->SetPosition(v); },
        worldTo));
}

// Writes y alone, so x and z can be changed by other code while it runs, which LocalMove would
// overwrite.
Tween& Tweens::LocalMoveY(Transform& t, float to, float duration) {
    Transform* tr = &t;
    return Start(std::make_shared<ValueTween<float>>(
        t.gameObject(), duration, [tr] { return tr->localPosition.y; },
        [tr](const float& v) { tr->localPosition.y = v; }, to));
}

Tween& Tweens::Scale(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return Start(std::make_shared<ValueTween<Vec3>>(
        t.gameObject(), duration, [tr] { return tr->localScale; }, [tr](const Vec3& v) { tr->localScale = v; }, to));
}

// Angles are interpolated as plain numbers: from 350 to 10 the object turns back through 340
// degrees, not forward through 20.
Tween& Tweens::RotateZ(Transform& t, float toDegrees, float duration) {
    Transform* tr = &t;
    return Start(std::make_shared<ValueTween<float>>(
        t.gameObject(), duration, [tr] { return tr->localEulerAngles.z; },
        [tr](const float& v) { tr->localEulerAngles.z = v; }, toDegrees));
}

Tween& Tweens::ColorTo(Component& colorTarget, Color to, float duration) {
    auto* target = dynamic_cast<IColorTarget*>(&colorTarget);
    // A component without a colour still yields a tween of the same length, so the caller can
    // chain on the returned reference.
    if (!target) return DelayedCall(colorTarget.gameObject(), duration, nullptr);
    return Start(std::make_shared<ColorTween>(colorTarget, *target, to, false, duration));
}

Tween& Tweens::Fade(Component& colorTarget, float toAlpha, float duration) {
    auto* target = dynamic_cast<IColorTarget*>(&colorTarget);
    if (!target) return DelayedCall(colorTarget.gameObject(), duration, nullptr);
    // Only the alpha of this colour is used, because the tween runs in alpha-only mode.
    Color to = target->GetColor();
    to.a = toAlpha;
    return Start(std::make_shared<ColorTween>(colorTarget, *target, to, true, duration));
}

Tween& Tweens::Float(GameObject* target, float from, float to, float duration, std::function<void(float)> setter) {
    auto t = std::make_shared<ValueTween<float>>(
        target, duration, [from] { return from; },
        [s = std::move(setter)](const float& v) {
            if (s) s(v);
        },
        to);
    // Makes the given start value fixed, so Begin does not call the getter.
    t->SetFrom(from);
    return Start(std::move(t));
}

Tween& Tweens::DelayedCall(GameObject* target, float seconds, std::function<void()> fn) {
    auto t = std::make_shared<CallTween>(target, seconds);
    t->SetEase(Ease::Linear);
    t->OnComplete(std::move(fn));
    return Start(std::move(t));
}

Tween& Tweens::ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    auto s = std::make_shared<ShakeTween>(t, ShakeKind::Rotation, duration, strength, vibrato, randomness, fadeOut);
    // Linear progress spaces the shakes evenly in time.
    s->SetEase(Ease::Linear);
    return Start(std::move(s));
}

Tween& Tweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    auto s = std::make_shared<ShakeTween>(t, ShakeKind::Position, duration, strength, vibrato, randomness, fadeOut);
    s->SetEase(Ease::Linear);
    return Start(std::move(s));
}

// These take a reference, so the manager's null target, which means all tweens, cannot be reached
// from here by mistake.
int Tweens::Kill(const GameObject& target, bool complete) { return TweenManager::Kill(&target, complete); }
int Tweens::Pause(const GameObject& target) { return TweenManager::Pause(&target); }
int Tweens::Play(const GameObject& target) { return TweenManager::Play(&target); }
size_t Tweens::Count(const GameObject& target) { return TweenManager::Count(&target); }

}  // namespace ob
