// Scenes: a set of root objects built by a registered builder function. SceneManager (inside
// Engine) loads them by build index or path over several frames, with held-back activation,
// single or additive mode, unload and reload; the persistent scene keeps DontDestroyOnLoad objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneBuild.h"

namespace ob {

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene(int buildIndex, std::string path) : _buildIndex(buildIndex), _path(std::move(path)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return _buildIndex; }
    const std::string& path() const { return _path; }
    const std::string& name() const { return _path; }
    bool isLoaded() const { return _loaded; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    int _buildIndex;
    std::string _path;
    bool _loaded = false;
    bool _building = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

// The handle of a scene load or unload. `progress` runs to 0.9 while loading and stays there
// while `allowSceneActivation` is false; activation sets it to 1 and `isDone`, then `completed` fires.
class AsyncOperation {
public:
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;

private:
    friend class Engine;
    enum class Kind { Load, Unload } _kind = Kind::Load;
    int _buildIndex = -1;
    LoadSceneMode _mode = LoadSceneMode::Single;
    int _framesLoaded = 0;
};

using AsyncOperationHandle = std::shared_ptr<AsyncOperation>;

// What a scene is made of: a builder that creates its objects. Called once per load.
using SceneBuilder = std::function<void(Scene&)>;
// A builder that spreads the making of its scene over the frames of the load (SceneBuild.h).
using StagedSceneBuilder = std::function<SceneBuild(Scene&)>;

}  // namespace ob
