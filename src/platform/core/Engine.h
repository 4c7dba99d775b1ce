// Engine: the world of one running program. It owns the scenes, the update list, the routine
// scheduler, the clock and the frame's input, and it exposes one step; the backend owns the
// loop and calls Step once per frame (tests call it N times). Exactly one Engine exists at a
// time; Engine::Get() reaches it. Systems of other layers (event dispatch, animation, drawing)
// plug into fixed points of the frame through hooks.
//
// One frame: input -> scene operations -> Start of new components -> EarlyUpdate hooks ->
// Update -> routines -> AfterUpdate hooks -> LateUpdate -> Render hooks -> end-of-frame routines
// -> deferred destruction -> EndOfFrame hooks (which also run once as the engine is torn down).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptedInput.h"

namespace ob {

// Supplies the deltas of the Object and UI time lines (the game's time controller does).
class ITimeLineSource {
public:
    virtual ~ITimeLineSource() = default;
    virtual float ObjectDelta() const = 0;
    virtual float UIDelta() const = 0;
};

// EndOfFrame hooks run after everything else of the frame (work gathered during the frame, such
// as saves, is done there) and once more as the engine's destruction begins.
enum class FramePhase { EarlyUpdate, AfterUpdate, Render, EndOfFrame };

// Facts about the running application that game code reads.
struct ApplicationInfo {
    std::filesystem::path persistentDataPath;  // where saves live
    std::filesystem::path assetsPath;          // the asset folder (tables, pictures, sounds)
    std::string identifier = "com.orbitbreaker.game";
    std::string version = "1.0";
    std::string systemLanguage = "English";  // "Korean" or "English" and so on
    int targetFrameRate = 30;
    int screenWidth = 540;  // drawable pixels
    int screenHeight = 960;
    bool isEditor = false;
    bool quitRequested = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // --- the frame ---
    void Step(double realSeconds);
    Clock& clock() { return _clock; }
    Input& input() { return _input; }
    // Input queued for frames ahead (automation, tests), delivered as each frame starts.
    ScriptedInput& scripted() { return _scripted; }
    ApplicationInfo& app() { return _app; }
    uint64_t frameCount() const { return _clock.frameCount(); }

    using Hook = std::function<void()>;
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    // --- time lines ---
    void SetTimeLineSource(const ITimeLineSource* source) { _timeSource = source; }
    const ITimeLineSource* timeLineSource() const { return _timeSource; }
    float Delta(TimeLine line) const;

    // --- scenes ---
    void RegisterScene(int buildIndex, std::string path, SceneBuilder builder);
    // A scene built over several frames: one part per frame of its load, while the scenes loaded
    // keep running; the load is ready once the builder waits for its activation (or has ended).
    void RegisterScene(int buildIndex, std::string path, StagedSceneBuilder builder);
    AsyncOperationHandle LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationHandle LoadSceneAsync(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationHandle UnloadSceneAsync(int buildIndex);
    Scene* GetActiveScene() const { return _activeScene; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    std::vector<Scene*> LoadedScenes() const;  // excludes the persistent scene
    Scene& persistentScene() { return *_persistent; }
    std::string ScenePath(int buildIndex) const;
    int SceneBuildIndex(const std::string& path) const;
    // Frames a load spends at least before it is ready to activate (progress steps to 0.9).
    void SetSceneLoadFrames(int frames) { _loadFrames = frames < 1 ? 1 : frames; }
    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // --- routines (used through Component) ---
    RoutineId StartRoutine(Component* host, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(const Component* host);
    size_t RunningRoutineCount() const;

    // --- finding things on screen (supplied by the interface and render layers) ---
    using ScreenLocator = std::function<std::optional<Vec2>(const GameObject&)>;
    void SetScreenLocator(ScreenLocator locator) { _locator = std::move(locator); }
    std::optional<Vec2> ScreenPointOf(const GameObject& object) const;

    // Objects created without a parent go to this scene.
    Scene* creationScene() const;

    size_t ActiveComponentCount() const;
    // Grows whenever what a walk of the scenes finds may have changed: a component turning on or
    // off, an object moved in the tree (parent, sibling order, scene) or marked for destruction.
    // Walks that only look for components that are on keep their result while it stays the same.
    uint64_t hierarchyRevision() const { return _hierarchyRevision; }
    void TouchHierarchy() { ++_hierarchyRevision; }
    // True from the start of the engine's destruction.
    bool tearingDown() const { return _tearingDown; }

private:
    friend class GameObject;
    friend class Component;
    friend struct RoutineScheduler;

    struct RegisteredScene {
        std::string path;
        SceneBuilder builder;
        StagedSceneBuilder staged;
    };

    // Update list membership, as components become enabled and disabled.
    void OnComponentOn(Component* c);
    void OnComponentOff(Component* c);
    void QueueDestroy(GameObject* o);
    void QueueDestroy(Component* c);
    void DestroyImmediate(GameObject* o);
    void DestroyComponentImmediate(Component* c);
    void RunDeferredDestruction();

    void ProcessSceneOperations();
    void ActivateLoadedScene(AsyncOperation& op);
    // One part of the staged build of the load at the queue's front; true once it is ready.
    bool BuildPart(AsyncOperation& op);
    void ResumeBuild(Scene& scene, const std::string& path, bool toTheEnd);
    void DropPendingScene();
    void UnloadScene(Scene* scene);
    void RunHooks(FramePhase phase);
    template <class F>
    static void Guarded(Component* c, const char* step, F&& f);

    void ResumeRoutines(bool endOfFrame);
    void Resume(RoutineState& s);
    void Stop(RoutineState& s);
    void ReapRoutines();

    Clock _clock;
    Input _input;
    ScriptedInput _scripted{*this};
    ApplicationInfo _app;
    const ITimeLineSource* _timeSource = nullptr;

    std::map<int, RegisteredScene> _registry;
    std::vector<std::unique_ptr<Scene>> _scenes;  // loaded, in load order
    std::unique_ptr<Scene> _persistent;
    Scene* _activeScene = nullptr;
    Scene* _buildingScene = nullptr;
    // The scene a staged load is building: outside `_scenes` until it is switched in.
    std::unique_ptr<Scene> _pendingScene;
    SceneBuild _pendingBuild;
    const AsyncOperation* _pendingOp = nullptr;
    std::deque<AsyncOperationHandle> _sceneOps;
    int _loadFrames = 2;

    std::vector<Component*> _updateList;  // components that are on; null slots are compacted
    size_t _nullSlots = 0;
    std::vector<Component*> _startQueue, _startBatch;
    std::vector<WeakRef<GameObject>> _destroyObjects;
    std::vector<WeakRef<Component>> _destroyComponents;

    std::vector<std::unique_ptr<RoutineState>> _routines;
    RoutineId _nextRoutine = 1;
    bool _routinesDirty = false;

    struct HookEntry {
        int id;
        FramePhase phase;
        Hook hook;
        bool live;
    };
    std::deque<HookEntry> _hooks;
    int _nextHook = 1;
    int _hookDepth = 0;
    bool _deadHooks = false;

    ScreenLocator _locator;
    bool _tearingDown = false;
    uint64_t _hierarchyRevision = 0;
};

}  // namespace ob
