// Animator: plays a RuntimeAnimatorController on its object. It keeps the current state, the
// time in it and this object's parameter values; the controller itself is a shared asset that
// can be swapped at any time (characters share one layout of states, each with its own clips).
// Animators advance at the engine's AfterUpdate hook by the engine's frame delta times `speed`
// (speed 0 freezes the pose and the events); a Play takes effect at once.
//
// Like the engine's original model, an animator that is disabled and enabled again starts over
// in the default state with default parameters, unless keepStateOnDisable is set.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ob {

class GameObject;
class IColorTarget;
class ISpriteTarget;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // whole part: finished passes; grows past 1 on clips that do not loop
    float length = 0;          // seconds of the clip
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Copyable<Animator> {
public:
    Animator() = default;
    explicit Animator(RuntimeAnimatorControllerPtr controller) : _controller(std::move(controller)) {}
    Animator(const Animator& other);
    ~Animator() override;

    float speed = 1;
    bool keepStateOnDisable = false;

    const RuntimeAnimatorControllerPtr& runtimeAnimatorController() const { return _controller; }
    // Swaps the controller: bindings are rebuilt, the default state starts, parameters reset.
    void SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller);

    // Plays the state from `normalizedTime` (0: from its start). Only layer 0 exists; an unknown
    // state logs an error and changes nothing.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    bool HasState(const std::string& stateName) const;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // True when the current state has played to its end (never for a looping clip).
    bool IsCurrentStateFinished() const;

    // Advances by `deltaSeconds` of the engine's clock (scaled here by `speed`). The animation
    // system calls it; tests may call it directly.
    void Advance(float deltaSeconds);
    // Applies the current pose without advancing.
    void Sample();
    // Forgets cached targets (after the object's children changed).
    void Rebind() { _bindings.clear(); }

    std::string TypeName() const override { return "Animator"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        const AnimationClip* clip = nullptr;
        size_t curve = 0;
        bool sprite = false;
        WeakRef<GameObject> object;
        WeakRef<Component> component;  // the IColorTarget or ISpriteTarget component
        IColorTarget* color = nullptr;
        ISpriteTarget* spriteTarget = nullptr;
    };

    void ResetToDefault();
    void EnterState(int state, float normalizedTime);
    void ApplyPose(const AnimationClip& clip, float clipTime);
    void BindClip(const AnimationClip& clip);
    float ClipTime(float stateTime) const;
    void FireEvents(float from, float to, bool includeFrom);
    void Dispatch(const AnimationEvent& e);
    bool TryTransitions(float prevNorm, float norm);
    bool TransitionReady(const AnimatorTransition& t, float prevNorm, float norm) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    int ParamIndex(const std::string& name, AnimatorParameterType type, const char* op) const;
    void ResetParameters();
    const AnimatorState* CurrentState() const;

    RuntimeAnimatorControllerPtr _controller;
    std::vector<float> _params;  // one per controller parameter
    int _state = -1;
    float _time = 0;            // seconds of clip time into the state
    bool _justEntered = false;  // events at the entry time still fire on the next advance
    uint64_t _generation = 0;   // bumps on every state change, so a callback's Play wins
    std::vector<Binding> _bindings;
    bool _pendingPlay = false;
    std::string _pendingState;
    float _pendingTime = 0;
    bool _hasRun = false;  // enabled before; a later enable resets
    bool _registered = false;
};

}  // namespace ob
