/*
 * Runs the frame of the one live engine and keeps the lists that the frame walks. A component that
 * turns on enters the update list and, until it has started, the start queue; Step drains the
 * queue, calls the updates and advances the routines, and leaves destruction to near the end.
 * Scene loads and unloads wait in a queue that Step works through before anything starts.
 * Callbacks may change these lists while they are being walked, so entries are nulled, marked or
 * moved out first, and the storage is tidied once the walk is over.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"

namespace ob {
namespace {
// Set by the constructor and cleared as the destructor's last step, so Get still works in the
// OnDestroy calls of teardown.
Engine* g_engine = nullptr;
// The largest size_t, which can't be an index into the update list; it marks a component that has
// no place there.
constexpr size_t kNoSlot = static_cast<size_t>(-1);
}  // namespace

// Compares root objects alone, in list order, so the first of two equal names wins and a child
// with that name is not found.
GameObject* Scene::FindRoot(std::string_view n) const {
    for (auto& r : _roots)
        if (r->name == n) return r.get();
    return nullptr;
}

Engine::Engine() {
    if (g_engine) {
        Log::Error("a second Engine was created while one exists");
        std::abort();
    }
    g_engine = this;
    // Kept outside _scenes, so a Single load, which empties _scenes, leaves its objects alone. The
    // index -1 also keeps it out of GetSceneByBuildIndex.
    _persistent = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    _persistent->_loaded = true;
    // Until a registered scene loads, objects live in an untitled scene, as in a fresh editor.
    auto untitled = std::make_unique<Scene>(-1, "Untitled");
    untitled->_loaded = true;
    // Taken before the move below; the move hands over ownership and the Scene itself stays at
    // this address.
    _activeScene = untitled.get();
    _scenes.push_back(std::move(untitled));
}

Engine::~Engine() {
    // From here on QueueDestroy destroys at once, because no later frame will come to drain its
    // lists.
    _tearingDown = true;
    // Run while the scenes and their objects still exist, so work gathered for the frame's end can
    // still read them.
    RunHooks(FramePhase::EndOfFrame);
    // A scene under construction is not in _scenes, so the loop below would not reach it.
    DropPendingScene();
    while (!_scenes.empty()) UnloadScene(_scenes.back().get());
    std::vector<GameObject*> roots;
    for (auto& r : _persistent->_roots) roots.push_back(r.get());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyImmediate(*it);
    _persistent->_roots.clear();
    // A coroutine handle does not free its frame by itself. Routines that have ended already have
    // an empty root and are passed over.
    for (auto& r : _routines)
        if (r->root) r->root.destroy();
    _routines.clear();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) {
        Log::Error("the engine was used before it was created");
        std::abort();
    }
    return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

// ---------------------------------------------------------------- the frame

// A component that throws in its per-frame step is reported and the frame goes on, as the
// engine's own callers expect; the other components still run.
template <class F>
void Engine::Guarded(Component* c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // Gives a line such as: Door.Update on 'Gate' threw: followed by the exception's text.
        Log::Error(c->TypeName() + "." + step + " on '" + (c->gameObject() ? c->gameObject()->name : "?") +
                   "' threw: " + e.what());
    }
}

void Engine::Step(double realSeconds) {
    _scripted.DeliverDue(_input);
    _clock.Advance(realSeconds);
    _input.BeginFrame();
    // Done before the start flush, so components that a newly activated scene turns on get Start
    // and their first Update in this same frame.
    ProcessSceneOperations();

    // Start for every component that became enabled since the last flush.
    _startBatch.swap(_startQueue);
    // A component turned on by a Start below lands in this queue and not in the batch, so its own
    // Start comes next frame. It is already in the update list by then, and the _started tests
    // below hold back its updates.
    _startQueue.clear();
    for (size_t i = 0; i < _startBatch.size(); ++i) {
        Component* c = _startBatch[i];
        // OnComponentOff nulls entries of the batch, so one Start can switch off a component that
        // is still waiting here.
        if (!c) continue;
        c->_startQueued = false;
        if (c->_isOn && !c->_started) {
            // Set before the call, so a Start that throws is not tried again, and a component
            // switched off and on inside its own Start is not queued twice.
            c->_started = true;
            Guarded(c, "Start", [c] { c->Start(); });
        }
    }
    _startBatch.clear();

    RunHooks(FramePhase::EarlyUpdate);

    // Components enabled during the walk sit past `n` and are walked from the next frame.
    size_t n = _updateList.size();
    // Walked by index because OnComponentOn may grow the vector and move its storage. A component
    // that turns off leaves a null in place, so the indices of the others hold.
    for (size_t i = 0; i < n; ++i) {
        Component* c = _updateList[i];
        if (c && c->_started) Guarded(c, "Update", [c] { c->Update(); });
    }
    ResumeRoutines(false);
    RunHooks(FramePhase::AfterUpdate);

    // Measured again: a component that had started earlier and was turned back on during Update or
    // by a routine gets LateUpdate in this frame.
    n = _updateList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _updateList[i];
        if (c && c->_started) Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    RunHooks(FramePhase::Render);
    ResumeRoutines(true);
    RunDeferredDestruction();

    // Closes the gaps while keeping the order: A, null, B, null, C becomes A, B, C with slots 0,
    // 1, 2 and a size of 3. Each _slot must be rewritten, since OnComponentOff finds its entry by
    // it. This must stay outside the walks above, whose indices it would shift.
    if (_nullSlots > 0) {
        size_t w = 0;
        for (size_t r = 0; r < _updateList.size(); ++r) {
            if (Component* c = _updateList[r]) {
                c->_slot = w;
                _updateList[w++] = c;
            }
        }
        _updateList.resize(w);
        _nullSlots = 0;
    }
    RunHooks(FramePhase::EndOfFrame);
}

// Ids count up from 1 and are not reused, so a stale id can't remove a later hook. Hooks of one
// phase run in the order they were added.
int Engine::AddHook(FramePhase phase, Hook hook) {
    const int id = _nextHook++;
    _hooks.push_back(HookEntry{id, phase, std::move(hook), true});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& h : _hooks) {
        if (h.id == id && h.live) {
            h.live = false;  // freed after the walk, never while it may be running
            _deadHooks = true;
        }
    }
    // Outside a walk the entry goes right away; during one, the outermost RunHooks erases it.
    if (_hookDepth == 0 && _deadHooks) {
        std::erase_if(_hooks, [](const HookEntry& h) { return !h.live; });
        _deadHooks = false;
    }
}

void Engine::RunHooks(FramePhase phase) {
    // A deque keeps each entry in place while hooks added during the walk go to its end.
    ++_hookDepth;
    // Fixed before the walk, so a hook added by a running hook waits for the next RunHooks call of
    // its phase.
    const size_t n = _hooks.size();
    for (size_t i = 0; i < n; ++i) {
        HookEntry& h = _hooks[i];
        if (h.phase == phase && h.live) h.hook();
    }
    // A hook may lead to another RunHooks. Erasing at the inner level would shift the entries
    // under the outer walk's index, so the depth must be back at zero first.
    if (--_hookDepth == 0 && _deadHooks) {
        std::erase_if(_hooks, [](const HookEntry& h) { return !h.live; });
        _deadHooks = false;
    }
}

// The Object and UI lines follow the engine clock's delta until a time line source is set.
float Engine::Delta(TimeLine line) const {
    switch (line) {
        case TimeLine::Engine: return _clock.deltaTime();
        case TimeLine::Real: return _clock.realDeltaTime();
        case TimeLine::Object: return _timeSource ? _timeSource->ObjectDelta() : _clock.deltaTime();
        case TimeLine::UI: return _timeSource ? _timeSource->UIDelta() : _clock.deltaTime();
    }
    return _clock.deltaTime();
}

// Null slots still take up room in the list until Step compacts it: 5 entries with 2 nulls are 3
// components.
size_t Engine::ActiveComponentCount() const { return _updateList.size() - _nullSlots; }

std::optional<Vec2> Engine::ScreenPointOf(const GameObject& object) const {
    if (!_locator) return std::nullopt;
    return _locator(object);
}

Scene* Engine::creationScene() const {
    // Comes first so that objects made by a builder join the scene being built, even while another
    // scene is active. The persistent scene is the last resort, when no scene is active.
    if (_buildingScene) return _buildingScene;
    if (_activeScene) return _activeScene;
    return _persistent.get();
}

// ---------------------------------------------------------------- update list

void Engine::OnComponentOn(Component* c) {
    ++_hierarchyRevision;
    // The index of the entry pushed next, kept so that OnComponentOff can clear it without a
    // search.
    c->_slot = _updateList.size();
    _updateList.push_back(c);
    // _started limits Start to once in a component's life, however often it is turned on;
    // _startQueued prevents a second entry in the queue.
    if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        _startQueue.push_back(c);
    }
}

void Engine::OnComponentOff(Component* c) {
    ++_hierarchyRevision;
    if (c->_slot != kNoSlot && c->_slot < _updateList.size() && _updateList[c->_slot] == c) {
        // Nulled and not erased, because this may run in the middle of Step's walk, where erasing
        // would shift the next component into a place already passed.
        _updateList[c->_slot] = nullptr;
        ++_nullSlots;
    }
    c->_slot = kNoSlot;
    if (c->_startQueued) {
        std::replace(_startQueue.begin(), _startQueue.end(), c, static_cast<Component*>(nullptr));
        // The batch is searched as well, since the component may be turned off by another
        // component's Start during the flush.
        std::replace(_startBatch.begin(), _startBatch.end(), c, static_cast<Component*>(nullptr));
        c->_startQueued = false;
    }
}

// ---------------------------------------------------------------- destruction

void Engine::QueueDestroy(GameObject* o) {
    if (_tearingDown) {
        DestroyImmediate(o);
        return;
    }
    // Held weakly: an object queued twice, or destroyed with its parent before its turn, reads as
    // null in RunDeferredDestruction and is skipped.
    _destroyObjects.emplace_back(o);
}

void Engine::QueueDestroy(Component* c) {
    if (_tearingDown) {
        DestroyComponentImmediate(c);
        return;
    }
    _destroyComponents.emplace_back(c);
}

// Works in rounds. Each round moves the lists out, so what an OnDestroy queues collects in the
// emptied members and is taken by the next round. After 64 rounds it stops, and whatever is left
// waits for the next frame's call. Within a round, single components go before whole objects.
void Engine::RunDeferredDestruction() {
    // OnDestroy may destroy more; go on until nothing is left.
    for (int guard = 0; guard < 64 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++guard) {
        auto comps = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& w : comps)
            if (Component* c = w.get()) DestroyComponentImmediate(c);
        auto objs = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& w : objs)
            if (GameObject* o = w.get()) DestroyImmediate(o);
    }
}

namespace {
// Every component of the subtree, parents first.
void CollectComponents(GameObject& o, std::vector<Component*>& out) {
    for (auto& c : o.components()) out.push_back(c.get());
    for (auto& ch : o.children()) CollectComponents(*ch, out);
}
}  // namespace

// Takes a subtree down in passes: mark everything, turn off what is on, call OnDestroy, and free
// the object last. No callback therefore finds a part of the tree that this call has already
// freed.
void Engine::DestroyImmediate(GameObject* o) {
    o->_pendingDestroy = true;
    std::vector<Component*> all;
    CollectComponents(*o, all);
    // Marked across the whole subtree before the first callback. StartRoutine reads this flag and
    // refuses a host that is being destroyed and is no longer on.
    for (Component* c : all) c->_destroying = true;
    // OnDisable for everything that was on, parents first.
    std::vector<WeakRef<Component>> refs(all.begin(), all.end());
    // Weak references, because a callback may itself destroy components further along the list.
    for (auto& w : refs)
        if (Component* c = w.get(); c && c->_isOn) c->_gameObject->RefreshComponent(c);
    for (auto& w : refs)
        if (Component* c = w.get(); c && c->_awoken) {
            // Cleared before the call, so a nested destruction reached from OnDestroy does not
            // call it again. A component that was never awoken gets no OnDestroy.
            c->_awoken = false;
            c->OnDestroy();
        }
    WeakRef<GameObject> self(o);
    if (!self) return;
    auto owned = o->DetachFromOwner();
    owned.reset();
}

void Engine::DestroyComponentImmediate(Component* c) {
    c->_destroying = true;
    GameObject* go = c->_gameObject;
    WeakRef<Component> ref(c);
    if (c->_isOn) go->RefreshComponent(c);
    if (ref && c->_awoken) {
        c->_awoken = false;
        c->OnDestroy();
    }
    // A callback above may have destroyed the component already. While the component lives, the
    // game object that owns it does too, so `go` may be used below.
    if (!ref) return;
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Moved out first, so the component is freed when `owned` goes out of scope, after the
            // erase, and its destructor does not run while the list is being changed.
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int buildIndex, std::string path, SceneBuilder builder) {
    // Registering an index again replaces its entry. One of the two builder slots stays empty, and
    // a filled staged slot is what selects the build over several frames.
    _registry[buildIndex] = RegisteredScene{std::move(path), std::move(builder), nullptr};
}

void Engine::RegisterScene(int buildIndex, std::string path, StagedSceneBuilder builder) {
    _registry[buildIndex] = RegisteredScene{std::move(path), nullptr, std::move(builder)};
}

std::string Engine::ScenePath(int buildIndex) const {
    auto it = _registry.find(buildIndex);
    return it == _registry.end() ? std::string() : it->second.path;
}

// The map is walked in ascending order, so the lowest index wins if a path was registered twice;
// -1 means no match.
int Engine::SceneBuildIndex(const std::string& path) const {
    for (auto& [index, reg] : _registry)
        if (reg.path == path) return index;
    return -1;
}

// Queues the load and builds nothing yet; ProcessSceneOperations does the work from the next Step.
// An unregistered index gives a null handle, so callers must test it. The queue shares ownership,
// so the caller may drop the handle.
AsyncOperationHandle Engine::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!_registry.count(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " could not be loaded: not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Load;
    op->_buildIndex = buildIndex;
    op->_mode = mode;
    _sceneOps.push_back(op);
    return op;
}

AsyncOperationHandle Engine::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
    const int index = SceneBuildIndex(path);
    if (index < 0) {
        Log::Error("Scene '" + path + "' could not be loaded: not registered");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

AsyncOperationHandle Engine::UnloadSceneAsync(int buildIndex) {
    // A scene whose load is still queued does not count as loaded here. The lookup is repeated
    // when the operation runs, as the scene may have gone by then.
    if (!GetSceneByBuildIndex(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not loaded and cannot be unloaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Unload;
    op->_buildIndex = buildIndex;
    _sceneOps.push_back(op);
    return op;
}

Scene* Engine::GetSceneByBuildIndex(int buildIndex) const {
    for (auto& s : _scenes)
        if (s->_buildIndex == buildIndex && buildIndex >= 0) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    return out;
}

// Accepts scenes in _scenes alone. For null, the persistent scene or one still being built it
// returns false and leaves the active scene as it was.
bool Engine::SetActiveScene(Scene* scene) {
    for (auto& s : _scenes) {
        if (s.get() == scene) {
            _activeScene = scene;
            return true;
        }
    }
    return false;
}

void Engine::ProcessSceneOperations() {
    // Operations run one after another, like the engine's own loading queue.
    while (!_sceneOps.empty()) {
        // A copy of the shared pointer, which keeps the operation alive after pop_front, while its
        // completed listeners run.
        AsyncOperationHandle op = _sceneOps.front();
        if (op->_kind == AsyncOperation::Kind::Unload) {
            if (Scene* s = GetSceneByBuildIndex(op->_buildIndex)) UnloadScene(s);
            _sceneOps.pop_front();
            op->progress = 1;
            op->isDone = true;
            op->completed.Invoke(op.get());
            continue;
        }
        const bool staged = static_cast<bool>(_registry.at(op->_buildIndex).staged);
        // A scene without a staged builder counts as built, since its builder runs during
        // activation. For a staged one, the pending build must belong to this very operation.
        const bool built =
            !staged || (_pendingOp == op.get() && (_pendingBuild.done() || _pendingBuild.waitingForActivation()));
        // With _loadFrames at 2, a plain load reaches 0.45 in its first Step and 0.9 in its
        // second, and can activate in the third.
        if (op->_framesLoaded < _loadFrames || !built) {
            ++op->_framesLoaded;
            const bool ready = !staged || BuildPart(*op);
            // Short of 0.9 while parts of the build are left, and 0.9 exactly once it is ready.
            const int frames = std::max(_loadFrames, op->_framesLoaded + (ready ? 0 : 1));
            // A staged build with parts left after its third frame has frames = max(2, 3 + 1) = 4
            // and shows 0.9 * 3 / 4 = 0.675. If the fourth frame makes it ready, both counts are 4
            // and it shows 0.9.
            op->progress = op->_framesLoaded >= frames
                               ? 0.9f
                               : 0.9f * static_cast<float>(op->_framesLoaded) / static_cast<float>(frames);
            return;
        }
        // The operation stays at the front, so everything queued behind it, unloads included,
        // waits until activation is allowed.
        if (!op->allowSceneActivation) return;
        _sceneOps.pop_front();
        ActivateLoadedScene(*op);
        op->progress = 1;
        op->isDone = true;
        op->completed.Invoke(op.get());
        return;  // at most one activation per frame
    }
}

bool Engine::BuildPart(AsyncOperation& op) {
    const RegisteredScene& reg = _registry.at(op._buildIndex);
    // The first call for this operation: any other unfinished build is dropped, a new scene is set
    // up, and its first part runs further down in the same call.
    if (_pendingOp != &op) {
        DropPendingScene();
        _pendingScene = std::make_unique<Scene>(op._buildIndex, reg.path);
        _pendingScene->_building = true;
        _pendingOp = &op;
        try {
            _pendingBuild = reg.staged(*_pendingScene);
        } catch (const std::exception& e) {
            Log::Error("building scene '" + reg.path + "' failed: " + e.what());
        }
    }
    // A build waiting for activation is left alone here; ActivateLoadedScene runs the rest.
    if (!_pendingBuild.waitingForActivation()) ResumeBuild(*_pendingScene, reg.path, false);
    return _pendingBuild.done() || _pendingBuild.waitingForActivation();
}

void Engine::ResumeBuild(Scene& scene, const std::string& path, bool toTheEnd) {
    Scene* previousBuilding = _buildingScene;
    // Set for the length of one part, so creationScene sends new objects here. It is restored
    // afterwards because the loaded scenes go on running, and creating objects, between the parts.
    _buildingScene = &scene;
    try {
        if (toTheEnd) _pendingBuild.Finish();
        else _pendingBuild.Resume();
    } catch (const std::exception& e) {
        Log::Error("building scene '" + path + "' failed: " + e.what());
    }
    _buildingScene = previousBuilding;
}

void Engine::DropPendingScene() {
    _pendingBuild = SceneBuild();
    _pendingOp = nullptr;
    if (!_pendingScene) return;
    // Moved to a local so the member is already empty if a callback comes back here. UnloadScene
    // does not find this scene in _scenes, so it is freed when this function returns and
    // sceneUnloaded is not raised.
    std::unique_ptr<Scene> scene = std::move(_pendingScene);
    UnloadScene(scene.get());
}

void Engine::ActivateLoadedScene(AsyncOperation& op) {
    const RegisteredScene& reg = _registry.at(op._buildIndex);
    if (op._mode == LoadSceneMode::Single) {
        while (!_scenes.empty()) UnloadScene(_scenes.back().get());
    }
    Scene* scene = nullptr;
    if (_pendingOp == &op && _pendingScene) {
        // Built ahead: switched in now, and the part that waited for this frame runs.
        scene = _pendingScene.get();
        scene->_loaded = true;
        _scenes.push_back(std::move(_pendingScene));
        ResumeBuild(*scene, reg.path, true);
        _pendingBuild = SceneBuild();
        _pendingOp = nullptr;
    } else {
        // Nothing was built ahead, so the whole builder runs within this frame; a staged one is
        // driven straight to its end. If it throws, the scene carries on with what was made until
        // then.
        auto owned = std::make_unique<Scene>(op._buildIndex, reg.path);
        scene = owned.get();
        scene->_loaded = true;
        scene->_building = true;
        _scenes.push_back(std::move(owned));
        Scene* previousBuilding = _buildingScene;
        _buildingScene = scene;
        try {
            if (reg.builder) reg.builder(*scene);
            else if (reg.staged) reg.staged(*scene).Finish();
        } catch (const std::exception& e) {
            Log::Error("building scene '" + reg.path + "' failed: " + e.what());
        }
        _buildingScene = previousBuilding;
    }
    scene->_building = false;
    // An additive load leaves the active scene unchanged unless there is none.
    if (op._mode == LoadSceneMode::Single || !_activeScene) _activeScene = scene;

    // Awake and OnEnable for the whole scene, now that every object and reference is in place.
    std::vector<WeakRef<GameObject>> roots;
    // Weak references in a separate list, since an Awake may destroy other roots or add new ones.
    // Each root has its own try, so one that fails does not hold back the rest.
    for (auto& r : scene->_roots) roots.emplace_back(r.get());
    for (auto& w : roots) {
        GameObject* r = w.get();
        if (!r) continue;
        try {
            r->RefreshSubtree();
        } catch (const std::exception& e) {
            Log::Error("starting scene '" + reg.path + "' failed in '" + r->name + "': " + e.what());
        }
    }
    // Raised after Awake and OnEnable but before the operation's completed event and before the
    // new components' Start.
    sceneLoaded.Invoke(scene);
}

void Engine::UnloadScene(Scene* scene) {
    // Repeated because an OnDestroy may create new roots in this scene. After 16 rounds, what
    // remains is freed by the clear below.
    for (int guard = 0; guard < 16 && !scene->_roots.empty(); ++guard) {
        std::vector<WeakRef<GameObject>> roots;
        for (auto& r : scene->_roots) roots.emplace_back(r.get());
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (GameObject* r = it->get()) DestroyImmediate(r);
    }
    scene->_roots.clear();
    scene->_loaded = false;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == _scenes.end()) return;
    // Keeps the scene alive until sceneUnloaded has been raised, so its listeners receive a valid
    // pointer.
    auto owned = std::move(*it);
    _scenes.erase(it);
    // Falls back to the scene loaded last: with A, B and C loaded and B active, unloading B makes
    // C active.
    if (_activeScene == scene) _activeScene = _scenes.empty() ? nullptr : _scenes.back().get();
    sceneUnloaded.Invoke(scene);
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* host, Routine routine) {
    if (!routine.valid()) return kNoRoutine;
    // Allowed once the host is on, and already in its Awake on an active object (as the engine
    // model has it); a routine started in Awake runs on when OnEnable follows.
    const bool awakeOnActive = host && host->_awoken && host->_enabled && !host->_destroying && host->gameObject() &&
                               host->gameObject()->activeInHierarchy();
    if (!host || !(host->_isOn || awakeOnActive)) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (host && host->gameObject() ? host->gameObject()->name : std::string("?")) + "' is inactive!");
        return kNoRoutine;
    }
    auto state = std::make_unique<RoutineState>();
    RoutineState* s = state.get();
    s->id = _nextRoutine++;
    s->host = host;
    s->root = routine.Release();
    // The coroutine keeps this address, so the state must not move; holding it by unique_ptr keeps
    // it in place when _routines grows.
    s->root.promise().state = s;
    s->resumePoint = s->root;
    _routines.push_back(std::move(state));
    const RoutineId id = s->id;
    // The first part runs inside this call, up to its first wait. A short routine may thus have
    // ended before the caller gets its id.
    Resume(*s);
    return id;
}

void Engine::Resume(RoutineState& s) {
    // Cleared before running, so the wait found afterwards is the one this run asked for.
    s.wait = WaitKind::None;
    s.running = true;
    s.resumePoint.resume();
    s.running = false;
    // Covers both a routine that reached its end and one that was stopped while running, whose
    // frame can be freed now that control has left it.
    if ((s.finished || s.stopRequested) && s.root) {
        s.root.destroy();
        s.root = {};
        s.finished = true;
        _routinesDirty = true;
    }
}

void Engine::Stop(RoutineState& s) {
    if (s.finished) return;
    if (s.running) {
        // A frame cannot be freed while it runs: it ends at its next wait.
        s.stopRequested = true;
        return;
    }
    // A suspended routine is freed on the spot. Its entry stays in _routines, because the caller
    // may be walking that list, until ReapRoutines removes it.
    if (s.root) s.root.destroy();
    s.root = {};
    s.finished = true;
    _routinesDirty = true;
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& p : _routines) {
        if (p->id == id) {
            Stop(*p);
            return;
        }
    }
}

void Engine::StopAllRoutines(const Component* host) {
    for (auto& p : _routines)
        if (p->host == host) Stop(*p);
}

size_t Engine::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& p : _routines) n += p->finished ? 0 : 1;
    return n;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    const uint64_t frame = frameCount();
    // Routines started during the walk lie past n; they have already had their first run inside
    // StartRoutine.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = _routines[i].get();
        if (s->finished || s->stopRequested || s->running) continue;
        switch (s->wait) {
            case WaitKind::NextFrame:
                if (!endOfFrame && s->suspendedFrame < frame) Resume(*s);
                break;
            case WaitKind::Seconds:
                // A wait begun in this frame is not counted down yet. With deltas of 0.05, a wait
                // of 0.1 begun in frame 10 stands at 0.05 in frame 11 and ends in frame 12. A line
                // whose delta is 0 keeps the routine waiting.
                if (!endOfFrame && s->suspendedFrame < frame) {
                    s->remaining -= Delta(s->line);
                    // A little slack, so 30 frames of 1/30 s make one second despite rounding.
                    if (s->remaining <= 1e-5f) Resume(*s);
                }
                break;
            case WaitKind::Until:
                // The condition is polled once per frame, and a missing one counts as met.
                if (!endOfFrame && s->suspendedFrame < frame && (!s->until || s->until())) Resume(*s);
                break;
            case WaitKind::EndOfFrame:
                // No frame test here: a routine that begins this wait during Update resumes at the
                // end of the same frame. If it then waits for the end of frame again, it resumes
                // next frame, as each entry is visited once per walk.
                if (endOfFrame) Resume(*s);
                break;
            case WaitKind::None: break;
        }
    }
    ReapRoutines();
}

void Engine::ReapRoutines() {
    if (!_routinesDirty) return;
    // Kept out of the walk above, where erasing would shift the entries under its index.
    std::erase_if(_routines, [](const std::unique_ptr<RoutineState>& s) { return s->finished && !s->root; });
    _routinesDirty = false;
}

}  // namespace ob
