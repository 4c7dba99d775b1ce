// Shows its objects only while no game runs: the home planet stays with the home screen and is
// out of the way once the character has flown off to the stage's planets.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ob {

class GameObject;

class HomeOnlyObjects : public Copyable<HomeOnlyObjects> {
public:
    std::vector<Ref<GameObject>> objects;

    std::string TypeName() const override { return "HomeOnlyObjects"; }

protected:
    void LateUpdate() override;
};

}  // namespace ob
