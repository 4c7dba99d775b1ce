/*
 * Gathers parameters, states and named transitions through chained calls, then links them into a
 * controller. Parameters and states go straight into a template, while transitions wait as pairs
 * of names with a When, so they may be declared before the states they join. Build() works on a
 * copy of the template and turns the names into state indices there. The builder is left
 * unchanged, so a second Build() gives a separate controller that shares the same clips.
 */
#include "platform/anim/ControllerBuilder.h"

#include <memory>

#include "platform/core/Log.h"

namespace ob {

When When::Trigger(const std::string& name) {
    When w;
    w.conditions.push_back({ConditionMode::If, name, 0});
    return w;
}

When When::Bool(const std::string& name, bool value) {
    When w;
    // The mode carries the wanted value, so the threshold stays 0 for both true and false.
    w.conditions.push_back({value ? ConditionMode::If : ConditionMode::IfNot, name, 0});
    return w;
}

When When::Int(const std::string& name, ConditionMode mode, int value) {
    When w;
    // Thresholds are floats, which hold whole numbers exactly up to 16777216.
    w.conditions.push_back({mode, name, static_cast<float>(value)});
    return w;
}

When When::Float(const std::string& name, ConditionMode mode, float value) {
    When w;
    w.conditions.push_back({mode, name, value});
    return w;
}

When When::Exit(float normalizedTime) {
    When w;
    // No condition is added here, only an exit time; AtExit() puts an exit time on a When that
    // already has conditions.
    w.hasExitTime = true;
    w.exitTime = normalizedTime;
    return w;
}

When& When::And(ConditionMode mode, const std::string& parameter, float threshold) {
    conditions.push_back({mode, parameter, threshold});
    return *this;
}

When& When::AtExit(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

When& When::Duration(float seconds) {
    duration = seconds;
    return *this;
}

When& When::Offset(float normalizedTime) {
    offset = normalizedTime;
    return *this;
}

When& When::ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

ControllerBuilder::ControllerBuilder(std::string name) { _rac.name = std::move(name); }

ControllerBuilder& ControllerBuilder::Trigger(const std::string& name) {
    _rac.parameters.push_back({name, AnimatorParameterType::Trigger, 0});
    return *this;
}

ControllerBuilder& ControllerBuilder::Bool(const std::string& name, bool defaultValue) {
    _rac.parameters.push_back({name, AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f});
    return *this;
}

ControllerBuilder& ControllerBuilder::Int(const std::string& name, int defaultValue) {
    _rac.parameters.push_back({name, AnimatorParameterType::Int, static_cast<float>(defaultValue)});
    return *this;
}

ControllerBuilder& ControllerBuilder::Float(const std::string& name, float defaultValue) {
    _rac.parameters.push_back({name, AnimatorParameterType::Float, defaultValue});
    return *this;
}

ControllerBuilder& ControllerBuilder::State(const std::string& name, AnimationClipPtr clip, float speed) {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.speed = speed;
    _rac.states.push_back(std::move(s));
    return *this;
}

ControllerBuilder& ControllerBuilder::Default(const std::string& name) {
    _default = name;
    return *this;
}

ControllerBuilder& ControllerBuilder::Transition(const std::string& from, const std::string& to, When when) {
    _transitions.push_back({from, to, std::move(when)});
    return *this;
}

ControllerBuilder& ControllerBuilder::AnyState(const std::string& to, When when) {
    // The empty source name is what marks an any-state transition, so Transition() with an empty
    // from does the same.
    _transitions.push_back({{}, to, std::move(when)});
    return *this;
}

RuntimeAnimatorControllerPtr ControllerBuilder::Build() {
    auto rac = std::make_shared<RuntimeAnimatorController>(_rac);
    rac->defaultState = 0;
    if (!_default.empty()) {
        // With duplicate names the first state added wins. An unknown name is logged and leaves
        // state 0 as the default.
        const int d = rac->FindState(_default);
        if (d < 0) Log::Error("Animator controller " + rac->name + ": unknown default state '" + _default + "'");
        else rac->defaultState = d;
    }
    for (const auto& p : _transitions) {
        AnimatorTransition t;
        // With states Idle and Attack added in that order, "Attack" becomes 1. The destination is
        // checked before the source, so a transition with both ends unknown logs just the
        // destination.
        t.destination = rac->FindState(p.to);
        t.conditions = p.when.conditions;
        t.hasExitTime = p.when.hasExitTime;
        t.exitTime = p.when.exitTime;
        t.duration = p.when.duration;
        t.offset = p.when.offset;
        t.canTransitionToSelf = p.when.canTransitionToSelf;
        if (t.destination < 0) {
            Log::Error("Animator controller " + rac->name + ": transition to unknown state '" + p.to + "'");
            continue;
        }
        if (p.from.empty()) {
            rac->anyStateTransitions.push_back(std::move(t));
            continue;
        }
        const int from = rac->FindState(p.from);
        if (from < 0) {
            Log::Error("Animator controller " + rac->name + ": transition from unknown state '" + p.from + "'");
            continue;
        }
        // Transitions are appended in the order they were declared, which is kept within each
        // source state.
        rac->states[static_cast<size_t>(from)].transitions.push_back(std::move(t));
    }
    return rac;
}

}  // namespace ob
