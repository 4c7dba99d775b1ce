// A scene's list of animation controllers, found by character key: a controller named
// "<Key>Animator" is stored under "<Key>" (the name cut before its first "Animator").
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/core/Component.h"

namespace ob {

class AnimatorStorage : public Copyable<AnimatorStorage> {
public:
    void SetAnimatorControllerList(std::vector<RuntimeAnimatorControllerPtr> controllers);
    const std::vector<RuntimeAnimatorControllerPtr>& animatorControllerList() const { return _animatorControllerList; }

    // The controller stored under that key, or null.
    RuntimeAnimatorControllerPtr GetAnimatorControllerForName(const std::string& name) const;

    std::string TypeName() const override { return "AnimatorStorage"; }

protected:
    void Awake() override { Build(); }

private:
    void Build();

    std::vector<RuntimeAnimatorControllerPtr> _animatorControllerList;
    std::unordered_map<std::string, RuntimeAnimatorControllerPtr> _animatorControllerDictionary;
};

}  // namespace ob
