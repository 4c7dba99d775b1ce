/*
 * Translates scene indices into load and unload requests to the engine. The plain calls hand back
 * the operation's handle for the caller to watch; the overload with a host watches it in a routine
 * and reports through a callback.
 */
#include "frame/SceneChanger.h"

#include <memory>

#include "platform/core/Engine.h"

namespace ob {

AsyncOperationHandle SceneChanger::ChangeScene(SceneIndex sceneIndex, LoadSceneMode loadSceneMode) {
    return Engine::Get().LoadSceneAsync(static_cast<int>(sceneIndex), loadSceneMode);
}

AsyncOperationHandle SceneChanger::ChangeNextScene(LoadSceneMode loadSceneMode) {
    return ChangeScene(_nextScene, loadSceneMode);
}

AsyncOperationHandle SceneChanger::RemoveScene(SceneIndex sceneIndex) {
    return Engine::Get().UnloadSceneAsync(static_cast<int>(sceneIndex));
}

void SceneChanger::ReLoadScene(LoadSceneMode loadSceneMode) {
    Engine& e = Engine::Get();
    // A scene without a build index has a negative one and cannot be reloaded by number, so
    // nothing happens.
    if (Scene* active = e.GetActiveScene(); active && active->buildIndex() >= 0)
        e.LoadSceneAsync(active->buildIndex(), loadSceneMode);
}

void SceneChanger::ChangeScene(SceneIndex sceneIndex, Component* host, Callback callback, LoadSceneMode loadSceneMode) {
    if (!host) return;
    host->StartRoutine(
        DoChangeScene(Engine::Get().ScenePath(static_cast<int>(sceneIndex)), std::move(callback), loadSceneMode));
}

// Name and callback are taken by value, since the routine goes on after its caller has returned
// and references could dangle.
Routine SceneChanger::DoChangeScene(std::string sceneName, Callback callback, LoadSceneMode loadSceneMode) {
    AsyncOperationHandle handle = Engine::Get().LoadSceneAsync(sceneName, loadSceneMode);
    co_await WaitAsyncOperation(handle, std::move(callback));
}

Routine SceneChanger::WaitAsyncOperation(AsyncOperationHandle handle, Callback callback) {
    if (!handle) co_return;
    if (callback) {
        // The listener must not own the handle: the handle owns its listener list.
        std::weak_ptr<AsyncOperation> weak = handle;
        handle->completed.Add([weak, callback](AsyncOperation*) {
            if (auto h = weak.lock()) callback(h, true);
        });
    }
    // Progress is reported after each wait, always with false, so the last such report may come
    // when the load is already done. Only the completion listener passes true.
    while (!handle->isDone) {
        co_await Wait::NextFrame();
        if (callback) callback(handle, false);
    }
}

}  // namespace ob
