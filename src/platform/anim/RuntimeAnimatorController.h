// RuntimeAnimatorController: the shared asset behind an Animator: parameters with defaults,
// states (each plays one clip at a speed), transitions between them with conditions and exit
// times, and transitions from any state. Several animators may play one controller at once;
// each keeps its own current state and parameter values. Built from a JSON file
// (AnimationLoader) or in code (ControllerBuilder).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace ob {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // Bool: non-zero is true; Int: the whole part
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source state at which the transition may fire. Below 1 on a looping
    // state it is tested on every pass; otherwise once the state has played that far.
    float exitTime = 1;
    // Blend length in seconds. Blending is shown as a cut at the start of the transition.
    float duration = 0;
    float offset = 0;  // normalized start time in the destination
    // Any-state transitions: may the transition re-enter the state that is already playing.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // may be empty: the state then only waits for its transitions
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

class RuntimeAnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;

    int FindState(const std::string& stateName) const;
    int FindParameter(const std::string& parameterName) const;
};

using RuntimeAnimatorControllerPtr = std::shared_ptr<const RuntimeAnimatorController>;

}  // namespace ob
