// Starts, restarts and unloads the game's scenes asynchronously. The loading scene asks it to
// load the game scene; the end-of-game and pause panels restart the game scene through it.
#pragma once

#include <functional>
#include <string>

#include "frame/SceneIndex.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"

namespace ob {

class SceneChanger : public Singleton<SceneChanger> {
public:
    using Callback = std::function<void(const AsyncOperationHandle&, bool done)>;

    void SetNextSceneIndex(SceneIndex nextScene) { _nextScene = nextScene; }
    SceneIndex nextScene() const { return _nextScene; }

    AsyncOperationHandle ChangeScene(SceneIndex sceneIndex, LoadSceneMode loadSceneMode = LoadSceneMode::Single);
    AsyncOperationHandle ChangeNextScene(LoadSceneMode loadSceneMode = LoadSceneMode::Single);
    AsyncOperationHandle RemoveScene(SceneIndex sceneIndex);
    void ReLoadScene(LoadSceneMode loadSceneMode = LoadSceneMode::Single);
    // Loads by path as a routine of `host`, reporting progress to `callback` every frame.
    void ChangeScene(SceneIndex sceneIndex, Component* host, Callback callback,
                     LoadSceneMode loadSceneMode = LoadSceneMode::Single);

    static Routine DoChangeScene(std::string sceneName, Callback callback, LoadSceneMode loadSceneMode);
    static Routine WaitAsyncOperation(AsyncOperationHandle handle, Callback callback);

private:
    SceneIndex _nextScene = SceneIndex::GameScene;
};

}  // namespace ob
