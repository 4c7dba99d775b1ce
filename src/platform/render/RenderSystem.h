// RenderSystem: builds each frame's draw list. At the engine's Render hook it starts the list for
// the screen size in ApplicationInfo, collects every active SpriteRenderer (and SpriteMask)
// (kept in a list in the tree's order, walked anew only after the tree changed) through every
// enabled camera (render-texture cameras into their texture targets), then runs
// the registered passes in ascending order (the interface canvases append there). Backends read
// `drawList()` after Engine::Step. One instance per engine, owned by whoever drives the engine
// (backend or test fixture); create it after the engine and destroy it before.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"

namespace ob {

class Engine;
class Camera;
class SpriteRenderer;
class SpriteMask;

class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The live instance, or nullptr.
    static RenderSystem* Current();

    const DrawList& drawList() const { return _list; }
    DrawList& drawList() { return _list; }

    using Pass = std::function<void(DrawList&)>;
    // Runs after the world items, in ascending `order` (ties by registration). Returns an id.
    int AddPass(int order, Pass pass);
    void RemovePass(int id);

    // Builds the list now (the Render hook calls this).
    void BuildFrame();
    // Appends what one camera sees to `list` under draw layer `layer` (the render hook gives
    // each camera its rank by depth).
    void CollectCamera(const Camera& camera, DrawList& list, int layer);
    // Walks of the scenes for renderers and masks so far (only after the tree changed).
    uint64_t walks() const { return _walks; }

private:
    struct PassEntry {
        int id;
        int order;
        std::shared_ptr<Pass> pass;  // shared, so a running pass survives changes to the list
    };
    Engine& _engine;
    int _hook = 0;
    DrawList _list;
    std::vector<PassEntry> _passes;
    int _nextPass = 1;
    // Scratch of the frame's walk, kept to avoid allocating every frame.
    std::vector<const SpriteRenderer*> _renderers;
    std::vector<const SpriteMask*> _maskComponents, _visibleMasks;
    std::vector<uint32_t> _maskIndex, _maskScratch;
    std::vector<Camera*> _cameras;
    bool _walked = false;
    uint64_t _walkedRevision = 0, _walks = 0;
    void WalkScenes();
};

}  // namespace ob
