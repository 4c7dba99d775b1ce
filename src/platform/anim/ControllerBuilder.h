// ControllerBuilder: makes a RuntimeAnimatorController in code. States and transitions are named;
// names are resolved when Build() runs, and a transition to an unknown state is logged and dropped.
//
//   auto rac = ControllerBuilder("CatAnimator").Trigger("attack").State("Idle", idle)
//                  .State("Attack", attack).Transition("Idle", "Attack", When::Trigger("attack"))
//                  .Transition("Attack", "Idle", When::Exit(1)).Build();
#pragma once

#include <string>
#include <vector>

#include "platform/anim/RuntimeAnimatorController.h"

namespace ob {

// The part of a transition besides its two ends.
struct When {
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = false;

    static When Trigger(const std::string& name);
    static When Bool(const std::string& name, bool value);
    static When Int(const std::string& name, ConditionMode mode, int value);
    static When Float(const std::string& name, ConditionMode mode, float value);
    static When Exit(float normalizedTime = 1);
    static When Always() { return {}; }

    When& And(ConditionMode mode, const std::string& parameter, float threshold = 0);
    When& AndTrigger(const std::string& name) { return And(ConditionMode::If, name); }
    When& AtExit(float normalizedTime);
    When& Duration(float seconds);
    When& Offset(float normalizedTime);
    When& ToSelf(bool allowed = true);
};

class ControllerBuilder {
public:
    explicit ControllerBuilder(std::string name);
    ControllerBuilder& Trigger(const std::string& name);
    ControllerBuilder& Bool(const std::string& name, bool defaultValue = false);
    ControllerBuilder& Int(const std::string& name, int defaultValue = 0);
    ControllerBuilder& Float(const std::string& name, float defaultValue = 0);
    // The first state added is the default one unless Default() names another.
    ControllerBuilder& State(const std::string& name, AnimationClipPtr clip, float speed = 1);
    ControllerBuilder& Default(const std::string& name);
    ControllerBuilder& Transition(const std::string& from, const std::string& to, When when);
    ControllerBuilder& AnyState(const std::string& to, When when);
    RuntimeAnimatorControllerPtr Build();

private:
    struct PendingTransition {
        std::string from;  // empty: any state
        std::string to;
        When when;
    };
    RuntimeAnimatorController _rac;
    std::string _default;
    std::vector<PendingTransition> _transitions;
};

}  // namespace ob
