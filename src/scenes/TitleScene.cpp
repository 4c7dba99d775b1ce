/*
 * Creates the time controller first, then one "Title" object with the debug script, and logs the
 * game's name.
 */
#include "scenes/TitleScene.h"

#include "frame/DebugScript.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {

void BuildTitleScene(Scene&) {
    TimeController::Create();
    GameObject* title = GameObject::Create("Title");
    title->AddComponent<DebugScript>();
    Log::Info("Orbit Breaker");
}

}  // namespace ob
