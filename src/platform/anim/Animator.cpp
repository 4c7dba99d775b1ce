/*
 * Runs one object's state machine over a shared controller. Advance drives a frame in a fixed
 * order: it moves the time, writes the pose, fires the events passed, then tries transitions.
 * Play, a taken transition and a reset to the default state go through EnterState, which sets the
 * time and poses the object at once. Poses and events can run outside code that plays another
 * state or swaps the controller, so each change bumps _generation, and code that has called out
 * compares it before going on. Setters only store values in _params; transitions read them during
 * Advance.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/IColorTarget.h"
#include "platform/render/ISpriteTarget.h"

namespace ob {

namespace {

// More passes than this in one frame are skipped rather than firing a flood of events.
constexpr int kMaxEventPasses = 16;

// Time in passes of the clip. With no length, any elapsed time counts as past the end: 0.25 s
// gives 1.25, so an exit time of 1 is met on the first advance.
float Norm(float time, float length) {
    if (length > 0) return time / length;
    return time > 0 ? 1 + time : 0;
}

}  // namespace

// Bindings, parameter values and the registration flag are not taken over: bindings lead to the
// source's objects, and the copy is not yet in the system's list.
Animator::Animator(const Animator& other)
    : Copyable<Animator>(other),
      speed(other.speed),
      keepStateOnDisable(other.keepStateOnDisable),
      _controller(other._controller) {}  // a copy starts in the default state, like a new animator

Animator::~Animator() {
    // The system keeps a raw pointer, so a registered animator must leave its list before it dies.
    if (_registered) AnimationSystem::Remove(this);
}

void Animator::Awake() {
    // A Play before Awake has already chosen a state, which must not be overwritten.
    if (_state < 0) ResetToDefault();
}

void Animator::OnEnable() {
    // The first enable skips the reset, so the state set by Awake or an earlier Play survives.
    if (_hasRun && !keepStateOnDisable) ResetToDefault();
    if (_pendingPlay) {
        // Cleared before the call, because Play may set it again. Playing after the reset lets the
        // requested state win over the default one.
        _pendingPlay = false;
        Play(_pendingState, 0, _pendingTime);
    }
    AnimationSystem::Add(this);
    _registered = true;
}

void Animator::OnDisable() {
    _hasRun = true;
    // This may happen in the middle of a tick; Remove then empties the slot and leaves the list's
    // size alone.
    AnimationSystem::Remove(this);
    _registered = false;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller) {
    _controller = std::move(controller);
    // A waiting Play names a state of the previous controller, so it is dropped.
    _pendingPlay = false;
    ResetToDefault();
}

void Animator::ResetToDefault() {
    // Bindings identify clips by address, so none may outlive a controller swap.
    _bindings.clear();
    ResetParameters();
    _state = -1;
    _time = 0;
    // Bumped here as well as in EnterState, so that a callback which removes the controller still
    // stops the Advance that called it.
    ++_generation;
    if (!_controller || _controller->states.empty()) return;
    int def = _controller->defaultState;
    // A default index out of range falls back to the first state.
    if (def < 0 || def >= static_cast<int>(_controller->states.size())) def = 0;
    EnterState(def, 0);
}

// Fills _params in the order of the controller's parameters, so an index from FindParameter fits
// both lists. Defaults are brought to their type: Int 2.7 becomes 2, Bool 0.3 becomes 1, and a
// Trigger starts unset whatever its default.
void Animator::ResetParameters() {
    _params.clear();
    if (!_controller) return;
    for (const auto& p : _controller->parameters) {
        float v = p.defaultValue;
        if (p.type == AnimatorParameterType::Trigger) v = 0;
        if (p.type == AnimatorParameterType::Bool) v = v != 0 ? 1.0f : 0.0f;
        if (p.type == AnimatorParameterType::Int) v = std::trunc(v);
        _params.push_back(v);
    }
}

// The pointer leads into the shared controller, so it must not be used after a callback that may
// have swapped it; _generation tells.
const AnimatorState* Animator::CurrentState() const {
    if (!_controller || _state < 0 || _state >= static_cast<int>(_controller->states.size())) return nullptr;
    return &_controller->states[static_cast<size_t>(_state)];
}

bool Animator::HasState(const std::string& stateName) const {
    return _controller && _controller->FindState(stateName) >= 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer != 0) Log::Warning("Animator.Play: only layer 0 exists (asked for layer " + std::to_string(layer) + ")");
    const int index = _controller ? _controller->FindState(stateName) : -1;
    if (index < 0) {
        Log::Error("Animator.Play: state '" + stateName + "' not found on " +
                   (gameObject() ? gameObject()->name : std::string("?")) +
                   (_controller ? " (" + _controller->name + ")" : std::string(" (no controller)")));
        return;
    }
    // Applied even while disabled, so the pose and state are right at once.
    EnterState(index, normalizedTime);
    if (!isActiveAndEnabled()) {
        // An enable resets the animator; the play is applied again after that.
        _pendingPlay = true;
        _pendingState = stateName;
        _pendingTime = normalizedTime;
    }
}

void Animator::EnterState(int state, float normalizedTime) {
    // A Play before the animator ever ran (a fresh copy, an object not yet awake) still needs the
    // controller's parameters.
    if (_controller && _params.size() != _controller->parameters.size()) ResetParameters();
    _state = state;
    const AnimatorState* s = CurrentState();
    const float len = s && s->clip ? s->clip->length : 0;
    // Normalized time becomes seconds: 0.5 on a 0.8 s clip gives 0.4. A state without a clip
    // starts at 0 whatever was asked.
    _time = normalizedTime * len;
    _justEntered = true;
    ++_generation;
    // Comes last because an active-flag key can run callbacks, which must find the new state, time
    // and generation in place.
    if (s && s->clip) ApplyPose(*s->clip, ClipTime(_time));
}

// Maps the ever-growing state time into the clip. On a looping 0.5 s clip, 1.3 becomes 0.3 and
// -0.1 becomes 0.4, while exactly 0.5 wraps to 0. Other clips hold their first or last pose
// outside the range.
float Animator::ClipTime(float stateTime) const {
    const AnimatorState* s = CurrentState();
    if (!s || !s->clip) return 0;
    const AnimationClip& c = *s->clip;
    if (c.length <= 0) return 0;
    if (c.loop) {
        float t = std::fmod(stateTime, c.length);
        return t < 0 ? t + c.length : t;
    }
    return stateTime < 0 ? 0 : (stateTime > c.length ? c.length : stateTime);
}

void Animator::Sample() {
    const AnimatorState* s = CurrentState();
    if (s && s->clip) ApplyPose(*s->clip, ClipTime(_time));
}

void Animator::Advance(float deltaSeconds) {
    const AnimatorState* s = CurrentState();
    if (!s) return;
    const float d = deltaSeconds * speed * s->speed;
    // Written this way to catch NaN too; negative speeds do not play backwards. Returning before
    // _justEntered is cleared keeps the entry events for the first advance that moves.
    if (!(d > 0)) return;  // frozen (speed 0), or nothing to do
    const float len = s->clip ? s->clip->length : 0;
    const float prev = _time;
    _time += d;
    const uint64_t gen = _generation;
    const bool includeFrom = _justEntered;
    _justEntered = false;

    if (s->clip) ApplyPose(*s->clip, ClipTime(_time));
    // The pose changed the state, so `s` may be gone and the old state's events must not fire.
    if (gen != _generation) return;
    FireEvents(prev, _time, includeFrom);
    if (gen != _generation || !CurrentState()) return;  // an event played another state
    // Runs after the events, so those reached in this step fire before the state is left. At most
    // one transition is taken per advance, and the time left over is not carried into the next
    // state.
    TryTransitions(Norm(prev, len), Norm(_time, len));
}

void Animator::FireEvents(float from, float to, bool includeFrom) {
    const AnimatorState* s = CurrentState();
    if (!s || !s->clip || s->clip->events.empty()) return;
    // Held: a receiver may swap the controller, which may free the clip.
    const AnimationClipPtr clip = s->clip;
    const uint64_t gen = _generation;
    const float len = clip->length;

    // Fires events in the window (from, to], in list order; the lower end counts only right after
    // entry. Adjacent steps share a boundary, so an event exactly on it fires once. Returns false
    // when a receiver changed the state, which ends the walk.
    auto fireRange = [&](float base, bool lowerInclusive) -> bool {
        for (size_t i = 0; i < clip->events.size(); ++i) {
            const AnimationEvent& e = clip->events[i];
            const float t = base + e.time;
            const bool afterFrom = lowerInclusive ? t >= from : t > from;
            if (afterFrom && t <= to) {
                Dispatch(e);
                if (gen != _generation) return false;
            }
        }
        return true;
    };

    if (!clip->loop || len <= 0) {
        // Time keeps growing past the end, but an event already passed lies at or below `from` and
        // does not fire again.
        fireRange(0, includeFrom);
        return;
    }
    // Passes touched by this step. With a 0.5 s clip moving from 0.4 to 0.6, these are 0 and 1: an
    // event at 0.45 fires in pass 0, and one at 0 fires in pass 1, at 0.5.
    const long long k0 = static_cast<long long>(std::floor(from / len));
    long long k1 = static_cast<long long>(std::floor(to / len));
    if (k1 - k0 > kMaxEventPasses) k1 = k0 + kMaxEventPasses;
    for (long long k = k0; k <= k1; ++k) {
        if (!fireRange(static_cast<float>(k) * len, includeFrom && k == k0)) return;
    }
}

void Animator::Dispatch(const AnimationEvent& e) {
    GameObject* go = gameObject();
    if (!go) return;
    std::vector<AnimationEventReceiver*> receivers;
    go->GetComponents(receivers);
    // A receiver may destroy another one, so each raw pointer is paired with a weak reference that
    // is checked before its call.
    std::vector<WeakRef<Component>> alive;
    for (auto* r : receivers) alive.emplace_back(dynamic_cast<Component*>(r));
    bool handled = false;
    for (size_t i = 0; i < receivers.size(); ++i) {
        if (!alive[i]) continue;
        // The call stands left of the `||`, so every receiver still alive gets the event even
        // after one has handled it.
        handled = receivers[i]->OnAnimationEvent(e.function, e) || handled;
    }
    if (!handled) Log::Warning("AnimationEvent '" + e.function + "' on " + go->name + " has no receiver");
}

// Any-state transitions go before the state's own, and within each list the first ready one wins.
// Destinations outside the state list are skipped.
bool Animator::TryTransitions(float prevNorm, float norm) {
    const AnimatorState* s = CurrentState();
    if (!s) return false;
    auto take = [&](const AnimatorTransition& t) {
        // Triggers are cleared before entering, since the new pose can run callbacks that set
        // triggers or swap the controller.
        ConsumeTriggers(t);
        EnterState(t.destination, t.offset);
    };
    const int count = static_cast<int>(_controller->states.size());
    for (const auto& t : _controller->anyStateTransitions) {
        if (t.destination < 0 || t.destination >= count) continue;
        // Without this, an any-state transition whose conditions stay true would restart its own
        // state on each advance.
        if (t.destination == _state && !t.canTransitionToSelf) continue;
        if (TransitionReady(t, prevNorm, norm)) {
            take(t);
            return true;
        }
    }
    for (const auto& t : s->transitions) {
        if (t.destination < 0 || t.destination >= count) continue;
        if (TransitionReady(t, prevNorm, norm)) {
            take(t);
            return true;
        }
    }
    return false;
}

bool Animator::TransitionReady(const AnimatorTransition& t, float prevNorm, float norm) const {
    if (t.hasExitTime) {
        const AnimatorState* s = CurrentState();
        const bool loops = s && s->clip && s->clip->loop;
        // An exit time below 1 on a loop is open only in the step that crosses it, once per pass.
        // For 0.75, moving from 1.7 to 1.8 gives floors 0 and 1, so it is ready; from 1.8 to 1.9
        // both are 1. Exit time 0 first opens at the end of the first pass. In other cases the
        // transition stays open once the time is reached.
        if (loops && t.exitTime < 1) {
            // Passed exitTime on some pass during this advance.
            if (!(std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime))) return false;
        } else if (norm < t.exitTime) {
            return false;
        }
    }
    return ConditionsHold(t);
}

// All conditions must hold, so an empty list passes; an unknown parameter fails the transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const int i = _controller->FindParameter(c.parameter);
        if (i < 0 || static_cast<size_t>(i) >= _params.size()) return false;
        const float v = _params[static_cast<size_t>(i)];
        const bool isInt = _controller->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Int;
        switch (c.mode) {
            case ConditionMode::If:
                if (v == 0) return false;
                break;
            case ConditionMode::IfNot:
                if (v != 0) return false;
                break;
            case ConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionMode::Equals:
                // Int parameters compare with the threshold cut to a whole number, so 2 equals 2.5
                // here, while Greater and Less use the threshold as it is.
                if (isInt ? static_cast<int>(v) != static_cast<int>(c.threshold) : v != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (isInt ? static_cast<int>(v) == static_cast<int>(c.threshold) : v == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Clears only the triggers this transition names; others stay set until a transition uses them,
// ResetTrigger is called or the parameters are reset.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        const int i = _controller->FindParameter(c.parameter);
        if (i >= 0 && _controller->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
            _params[static_cast<size_t>(i)] = 0;
    }
}

// Gives -1 with a warning on an unknown name or a wrong type; setters then change nothing and
// getters return false or 0. Values exist only once ResetParameters has run, hence the check
// against _params.
int Animator::ParamIndex(const std::string& name, AnimatorParameterType type, const char* op) const {
    const int i = _controller ? _controller->FindParameter(name) : -1;
    if (i < 0 || static_cast<size_t>(i) >= _params.size()) {
        Log::Warning(std::string("Animator.") + op + ": parameter '" + name + "' does not exist");
        return -1;
    }
    if (_controller->parameters[static_cast<size_t>(i)].type != type) {
        Log::Warning(std::string("Animator.") + op + ": parameter '" + name + "' has another type");
        return -1;
    }
    return i;
}

// The trigger stays set across frames until a transition consumes it.
void Animator::SetTrigger(const std::string& name) {
    if (int i = ParamIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        _params[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = ParamIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        _params[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = ParamIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        _params[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParamIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _params[static_cast<size_t>(i)] != 0;
}
// Stored as a float, which holds whole numbers exactly up to 16777216.
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = ParamIndex(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        _params[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParamIndex(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(_params[static_cast<size_t>(i)]) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = ParamIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        _params[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParamIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _params[static_cast<size_t>(i)] : 0;
}

// The layer is ignored. Without a current state the info keeps its defaults, with an empty name.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorState* s = CurrentState();
    if (!s) return info;
    info.name = s->name;
    info.length = s->clip ? s->clip->length : 0;
    info.loop = s->clip && s->clip->loop;
    info.normalizedTime = Norm(_time, info.length);
    return info;
}

bool Animator::IsCurrentStateFinished() const {
    const AnimatorState* s = CurrentState();
    if (!s) return true;
    if (s->clip && s->clip->loop) return false;
    const float len = s->clip ? s->clip->length : 0;
    // A state just entered is not finished before its first advance, even when it has no clip or
    // was played from its end.
    return _time >= len && !_justEntered;
}

// Looks up the target of each curve once and caches it. A path that finds nothing is cached too,
// so a child added later is only seen after Rebind or a reset. Without an object not even the
// marker is added, and the next pose tries again.
void Animator::BindClip(const AnimationClip& clip) {
    GameObject* root = gameObject();
    if (!root) return;
    auto find = [root](const std::string& path) -> GameObject* { return path.empty() ? root : root->FindChild(path); };
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        Binding b;
        b.clip = &clip;
        b.curve = i;
        GameObject* o = find(clip.curves[i].path);
        b.object = o;
        const AnimProperty p = clip.curves[i].property;
        if (o && (p == AnimProperty::ColorR || p == AnimProperty::ColorG || p == AnimProperty::ColorB ||
                  p == AnimProperty::ColorA)) {
            for (auto& c : o->components()) {
                if (auto* t = dynamic_cast<IColorTarget*>(c.get())) {
                    b.color = t;
                    // The weak reference tells whether the raw interface pointer beside it may
                    // still be used.
                    b.component = c.get();
                    break;
                }
            }
        }
        _bindings.push_back(b);
    }
    for (size_t i = 0; i < clip.spriteCurves.size(); ++i) {
        Binding b;
        b.clip = &clip;
        b.curve = i;
        b.sprite = true;
        GameObject* o = find(clip.spriteCurves[i].path);
        b.object = o;
        if (o) {
            for (auto& c : o->components()) {
                if (auto* t = dynamic_cast<ISpriteTarget*>(c.get())) {
                    b.spriteTarget = t;
                    b.component = c.get();
                    break;
                }
            }
        }
        _bindings.push_back(b);
    }
    // A marker, so a clip without curves is not bound again every frame.
    Binding marker;
    marker.clip = &clip;
    // The largest size_t is no curve index; ApplyPose skips it.
    marker.curve = static_cast<size_t>(-1);
    _bindings.push_back(marker);
}

// The cache holds bindings for each clip posed so far, so entries of other clips are passed over.
void Animator::ApplyPose(const AnimationClip& clip, float t) {
    bool bound = false;
    for (const Binding& b : _bindings) {
        if (b.clip == &clip) {
            bound = true;
            break;
        }
    }
    if (!bound) BindClip(clip);
    // Index walk: an active-flag key may run callbacks that rebind this animator.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        // A copy, because a callback may clear or grow the vector during this step.
        const Binding b = _bindings[i];
        if (b.clip != &clip || b.curve == static_cast<size_t>(-1)) continue;
        GameObject* o = b.object.get();
        if (!o) continue;
        if (b.sprite) {
            if (!b.spriteTarget || !b.component) continue;
            const SpriteCurve& c = clip.spriteCurves[b.curve];
            if (c.keys.empty()) continue;
            SpritePtr s = AnimationClip::ResolveSprite(c.keys[c.KeyAt(t)]);
            // Set only on change, so a held frame does not write the sprite again.
            if (b.spriteTarget->GetSprite() != s) b.spriteTarget->SetSprite(std::move(s));
            continue;
        }
        const FloatCurve& c = clip.curves[b.curve];
        if (c.keys.empty()) continue;
        const float v = c.Evaluate(t);
        Transform& tr = o->transform();
        switch (c.property) {
            case AnimProperty::PositionX: tr.localPosition.x = v; break;
            case AnimProperty::PositionY: tr.localPosition.y = v; break;
            case AnimProperty::PositionZ: tr.localPosition.z = v; break;
            case AnimProperty::ScaleX: tr.localScale.x = v; break;
            case AnimProperty::ScaleY: tr.localScale.y = v; break;
            case AnimProperty::ScaleZ: tr.localScale.z = v; break;
            case AnimProperty::RotationZ: tr.localEulerAngles.z = v; break;
            case AnimProperty::ColorR:
            case AnimProperty::ColorG:
            case AnimProperty::ColorB:
            case AnimProperty::ColorA: {
                if (!b.color || !b.component) break;
                // Read, change one channel and write back, so separate curves for r, g, b and a
                // combine and channels without a curve keep their value.
                Color col = b.color->GetColor();
                if (c.property == AnimProperty::ColorR) col.r = v;
                else if (c.property == AnimProperty::ColorG) col.g = v;
                else if (c.property == AnimProperty::ColorB) col.b = v;
                else col.a = v;
                b.color->SetColor(col);
                break;
            }
            case AnimProperty::Active: {
                const bool on = v >= 0.5f;
                // SetActive is called only on a real change, so its callbacks do not run each
                // frame.
                if (o->activeSelf() != on) {
                    const uint64_t gen = _generation;
                    o->SetActive(on);
                    // The callback changed the state, so `clip` may be freed and the rest of this
                    // pose is out of date.
                    if (gen != _generation) return;
                }
                break;
            }
        }
    }
}

}  // namespace ob
