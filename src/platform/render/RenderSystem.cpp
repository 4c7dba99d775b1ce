/*
 * Turns the active scene objects into one draw list per frame. `BuildFrame`, run from the engine's
 * render hook, starts the list, refreshes the cached renderers and masks if the tree changed, lets
 * each camera add its items in depth order, then runs the registered passes. `CollectCamera` can
 * also be called on its own, but it shares the cached lists and scratch vectors, so calls must not
 * overlap.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextureDecoder.h"

namespace ob {

namespace {

RenderSystem* g_current = nullptr;

// Every renderer and mask that is on, in the tree's order. Which of them have a sprite is asked
// each frame (a sprite comes and goes without a change to the tree).
void Walk(const GameObject& o, std::vector<const SpriteRenderer*>& renderers, std::vector<const SpriteMask*>& masks) {
    // An object that is off or about to be destroyed hides its whole subtree, since its children
    // are not visited.
    if (!o.activeSelf() || o.IsPendingDestroy()) return;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* r = c->As<const SpriteRenderer>()) renderers.push_back(r);
        else if (auto* m = c->As<const SpriteMask>()) masks.push_back(m);
    }
    for (const auto& ch : o.children()) Walk(*ch, renderers, masks);
}

bool Visible(const Camera& camera, const GameObject* o) {
    // Layers outside 0 to 31 have no mask bit and are shown by every camera; the range check also
    // keeps the shift valid. A culling mask of 5 shows layers 0 and 2 but not 1.
    const int layer = o->layer;
    return layer < 0 || layer > 31 || (camera.cullingMask >> layer) & 1u;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : _engine(engine) {
    if (g_current) Log::Error("render: a second RenderSystem replaces the first");
    g_current = this;
    _hook = _engine.AddHook(FramePhase::Render, [this] {
        // Without decoding threads, pictures announced ahead decode here, a few each frame.
        TextureDecoder::Pump();
        BuildFrame();
    });
}

RenderSystem::~RenderSystem() {
    // The hook captured `this`, so it must go before the object does.
    _engine.RemoveHook(_hook);
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_current; }

int RenderSystem::AddPass(int order, Pass pass) {
    const int id = _nextPass++;
    // `upper_bound` lands after entries of equal order, so ties run in the order they were added:
    // a second pass of order 10 goes behind the first.
    auto at =
        std::upper_bound(_passes.begin(), _passes.end(), order, [](int o, const PassEntry& e) { return o < e.order; });
    _passes.insert(at, PassEntry{id, order, std::make_shared<Pass>(std::move(pass))});
    return id;
}

// The slot is only emptied here; `BuildFrame` erases it after its loop, so removing during a pass
// does not shift the indexes.
void RenderSystem::RemovePass(int id) {
    for (auto& p : _passes)
        if (p.id == id) p.pass = nullptr;
}

void RenderSystem::WalkScenes() {
    // The lists hold only components that are on: while nothing turns on or off or moves in the
    // tree, they are still exact, and the walk (which grows with the whole tree) is not needed.
    if (_walked && _walkedRevision == _engine.hierarchyRevision()) return;
    // The raw pointers stay in use across frames, so they rely on this revision changing whenever
    // a listed component goes away.
    _walkedRevision = _engine.hierarchyRevision();
    ++_walks;
    _renderers.clear();
    _maskComponents.clear();
    for (Scene* scene : _engine.LoadedScenes())
        for (const auto& root : scene->roots()) Walk(*root, _renderers, _maskComponents);
    for (const auto& root : _engine.persistentScene().roots()) Walk(*root, _renderers, _maskComponents);
    _walked = true;
}

void RenderSystem::BuildFrame() {
    const ApplicationInfo& app = _engine.app();
    _list.Begin(app.screenWidth, app.screenHeight, Color::Black());
    WalkScenes();
    // Sorted as a copy, leaving the global camera list in its own order. Cameras of equal depth
    // keep that order, and each takes the next rank as its draw layer.
    _cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(_cameras.begin(), _cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    int rank = 0;
    for (const Camera* cam : _cameras) CollectCamera(*cam, _list, rank++);
    for (size_t i = 0; i < _passes.size(); ++i) {
        if (!_passes[i].pass) continue;
        const std::shared_ptr<Pass> p = _passes[i].pass;  // a pass may add or remove passes
        (*p)(_list);
    }
    _passes.erase(std::remove_if(_passes.begin(), _passes.end(), [](const PassEntry& e) { return !e.pass; }),
                  _passes.end());
}

void RenderSystem::CollectCamera(const Camera& camera, DrawList& list, int layer) {
    WalkScenes();
    DrawKey key;
    key.layer = layer;
    if (camera.targetTexture) {
        if (camera.targetTexture->width() <= 0 || camera.targetTexture->height() <= 0) return;
        camera.targetTexture->isRenderTarget = true;
        key.target = list.AddTarget(camera.targetTexture, camera.backgroundColor, false);
    }
    const Affine2 toScreen = camera.WorldToScreenMatrix();
    const float camZ = camera.transform().position().z;
    const Rect view = camera.pixelRect();
    if (camera.clearWithBackground) {
        // No renderer can be given values below INT_MIN, whatever its sorting layer or order.
        DrawKey bg = key;
        bg.sortingLayer = INT_MIN;
        bg.order = INT_MIN;
        list.AddRect(view, camera.backgroundColor, bg);
    }

    // Masks first: renderers refer to them by index.
    _maskIndex.clear();
    _visibleMasks.clear();
    for (const SpriteMask* m : _maskComponents) {
        if (!m->sprite || !Visible(camera, m->gameObject())) continue;
        DrawMask dm;
        dm.texture = m->sprite->texture;
        dm.uv = m->sprite->rect;
        dm.transform = toScreen * m->SpriteToWorld();
        dm.alphaCutoff = m->alphaCutoff;
        // `_maskIndex` and `_visibleMasks` are filled together, so position i in both means the
        // same mask.
        _maskIndex.push_back(list.AddMask(dm));
        _visibleMasks.push_back(m);
    }

    for (const SpriteRenderer* r : _renderers) {
        if (!r->sprite || !Visible(camera, r->gameObject())) continue;
        key.sortingLayer = r->sortingLayer;
        key.order = r->sortingOrder;
        // Depth is measured from the camera: a renderer at z 5 seen from z -10 gets 15.
        key.depth = r->transform().position().z - camZ;
        DrawItem& item =
            list.AddQuad(r->sprite->texture, r->sprite->rect, toScreen * r->SpriteToWorld(), r->color, key);
        item.hasClip = camera.rect.x != 0 || camera.rect.y != 0 || camera.rect.width != 1 || camera.rect.height != 1;
        item.clipRect = view;
        if (r->maskInteraction != MaskInteraction::None) {
            _maskScratch.clear();
            for (size_t i = 0; i < _visibleMasks.size(); ++i)
                if (_visibleMasks[i]->AffectsSortingPosition(r->sortingLayer, r->sortingOrder))
                    _maskScratch.push_back(_maskIndex[i]);
            // Called even when no mask applies, so the list is still told of the interaction, with
            // a count of 0.
            list.SetMasks(item, r->maskInteraction, _maskScratch.data(), static_cast<uint32_t>(_maskScratch.size()));
        }
    }
}

}  // namespace ob
