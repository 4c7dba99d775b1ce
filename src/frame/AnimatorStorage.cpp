/*
 * Indexes animator controllers by the part of their name before "Animator". Replacing the list
 * rebuilds the index from scratch.
 */
#include "frame/AnimatorStorage.h"

#include "platform/core/Log.h"

namespace ob {

void AnimatorStorage::SetAnimatorControllerList(std::vector<RuntimeAnimatorControllerPtr> controllers) {
    _animatorControllerList = std::move(controllers);
    Build();
}

void AnimatorStorage::Build() {
    _animatorControllerDictionary.clear();
    for (const auto& rac : _animatorControllerList) {
        if (!rac) continue;
        const size_t at = rac->name.find("Animator");
        if (at == std::string::npos) {
            Log::Error("ERROR!!! : AnimatorStorage: the controller " + rac->name + " has no \"Animator\" in its name");
            continue;
        }
        // The first match counts, so "HeroAnimatorController" is stored under "Hero", and a name
        // that begins with "Animator" under the empty key.
        const std::string key = rac->name.substr(0, at);
        // On a duplicate key emplace keeps the controller listed first; the later one is only
        // logged.
        if (!_animatorControllerDictionary.emplace(key, rac).second)
            Log::Error("ERROR!!! : AnimatorStorage lists two controllers under the key " + key);
    }
}

RuntimeAnimatorControllerPtr AnimatorStorage::GetAnimatorControllerForName(const std::string& name) const {
    auto it = _animatorControllerDictionary.find(name);
    return it == _animatorControllerDictionary.end() ? nullptr : it->second;
}

}  // namespace ob
