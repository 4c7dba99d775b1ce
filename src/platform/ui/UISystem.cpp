/*
 * Walks the object trees under the registered canvases for layout, drawing and hit testing.
 * LayoutAll uses an explicit stack and has to run before drawing, which reads world matrices
 * without syncing them. DrawTree paints a parent before its children, and RaycastTree goes through
 * the same order backwards, so what was painted last is hit first. Both start from DrawingCanvases
 * and stop at a nested canvas that overrides sorting, since that canvas is an entry of its own
 * there. Awake connects the system to the engine and OnDestroy takes the hook and the pass out
 * again.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawContext.h"

namespace ob {
namespace {
WeakRef<UISystem> g_instance;

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A disabled canvas doesn't count, so its objects are then drawn and hit as part of the canvas
// around them.
bool OverridesSorting(const GameObject* o) {
    const Canvas* c = o->GetComponent<Canvas>();
    return c && c->enabled() && c->overrideSorting;
}
}  // namespace

UISystem* UISystem::Get() {
    if (UISystem* ui = g_instance.get()) return ui;
    GameObject* o = GameObject::Create("UISystem");
    GameObject::DontDestroyOnLoad(o);
    return o->AddComponent<UISystem>();
}

UISystem* UISystem::Existing() { return g_instance.get(); }

void UISystem::Awake() {
    g_instance = this;
    _events.raycaster = [this](Vec2 p) { return Raycast(p); };
    Engine& e = Engine::Get();
    _earlyHook = e.AddHook(FramePhase::EarlyUpdate, [this] { ProcessInput(); });
    // The locator isn't taken back in OnDestroy, so it holds a weak reference and answers nullopt
    // once this object is gone.
    WeakRef<UISystem> self(this);
    e.SetScreenLocator([self](const GameObject& object) -> std::optional<Vec2> {
        if (UISystem* ui = self.get()) return ui->ScreenPointOf(object);
        return std::nullopt;
    });
    // There may be no render system yet; ProcessInput tries again every frame.
    EnsurePass();
}

void UISystem::OnDestroy() {
    Engine& e = Engine::Get();
    e.RemoveHook(_earlyHook);
    // An expired token means the pass is already gone, and _passId then names nothing that this
    // object may remove.
    if (!_passToken.expired())
        if (RenderSystem* rs = RenderSystem::Current()) rs->RemovePass(_passId);
    if (g_instance.get() == this) g_instance = nullptr;
}

void UISystem::EnsurePass() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || !_passToken.expired()) return;
    // The token dies with the pass: when the render system goes, the next frame registers again.
    auto token = std::make_shared<int>(0);
    _passToken = token;
    _passId = rs->AddPass(kPassOrder, [this, token](DrawList& list) { Draw(list); });
}

void UISystem::Register(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) { std::erase(_canvases, canvas); }

void UISystem::AddTween(Graphic* graphic) { _tweens.emplace_back(graphic); }

// The result refers to the member _drawing, so a caller must not cause another call, for example
// through Raycast, while looping over it.
const std::vector<Canvas*>& UISystem::DrawingCanvases() {
    std::vector<Canvas*>& out = _drawing;
    out.clear();
    for (Canvas* c : _canvases)
        if (c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas())) out.push_back(c);
    // Equal orders fall back to the enable sequence, so the canvas enabled later lands in front.
    // Orders 0, 0, 5 with sequences 7, 3, 1 come out as sequences 3, 7, 1.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence() < b->enableSequence();
    });
    return out;
}

// Depth-first walk from each active root canvas. Each stack entry carries the rectangle its object
// anchors in, so a parent's final rectangle must be known before its children are pushed. A clean
// object still works out its rectangle, but its children are visited only when something below is
// marked.
void UISystem::LayoutAll() {
    std::vector<LayoutNode>& stack = _layoutStack;
    stack.clear();
    _laidOut = 0;
    for (Canvas* c : _canvases) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->UpdatePlacement();
        GameObject* top = c->gameObject();
        const RectTransform* parentRt = top->parent() ? top->parent()->GetComponent<RectTransform>() : nullptr;
        stack.push_back({top, parentRt ? parentRt->rect() : Rect{}});
        while (!stack.empty()) {
            const LayoutNode node = stack.back();
            stack.pop_back();
            GameObject* o = node.object;
            auto* rt = o->GetComponent<RectTransform>();
            // Without a rectangle the children anchor in none; their marks skip this object, so
            // it is always looked through.
            bool descend = !rt;
            Rect own{};
            if (rt) {
                // Sampled before this object's own layout and tested again after it, so marks that
                // the fitter or group sets on the way also lead to a descent.
                const bool below = rt->layoutBelowDirty();
                if (rt->layoutDirty()) {
                    ++_laidOut;
                    rt->SyncIn(node.parentRect);
                    bool driven = false;
                    if (auto* fitter = o->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
                        fitter->Fit();
                        driven = true;
                    }
                    // Comes after the fitter, so the group places children against a size that is
                    // already fitted.
                    if (auto* group = o->GetComponent<LayoutGroup>(); group && group->enabled()) {
                        group->SetLayout();
                        driven = true;
                    }
                    rt->ClearLayoutMarks();
                    // Fitted sizes and group placements follow what they read (texts, children,
                    // their own settings) without marks of their own: they run every pass.
                    if (driven) rt->MarkLayoutDirty();
                    // The rectangle the children anchor in, after this object's own fitting.
                    own = rt->RectIn(node.parentRect);
                    rt->NoteRect(own);
                } else {
                    own = rt->RectIn(node.parentRect);
                }
                descend = below || rt->layoutBelowDirty();
                // Cleared while the children still wait on the stack: a mark set here later in
                // this pass, as descendants are handled, lasts until the next one.
                rt->ClearBelowMark();
            }
            if (!descend) continue;
            // Children in reverse so they are visited in sibling order (parents before children).
            const auto& children = o->children();
            for (size_t i = children.size(); i-- > 0;)
                if (children[i]->activeSelf()) stack.push_back({children[i].get(), own});
        }
    }
}

void UISystem::LayoutEverything() {
    for (Canvas* c : _canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) RectTransform::MarkTreeDirty(c->gameObject());
    LayoutAll();
}

void UISystem::ProcessInput() {
    EnsurePass();
    // No layout here: the frame's one pass runs before drawing, after everything that moves or
    // sizes elements this frame, and input goes to the places that were on screen when it was
    // given. (ScreenPointOf lays out itself, for callers that ask between frames.)
    const float dt = Engine::Get().clock().deltaTime();
    // Finished fades and dead graphics are removed by moving the last entry into the gap. The
    // index stays put so that the moved entry gets its turn: with A done in [A, B, C], the list
    // becomes [C, B] and C is advanced next.
    for (size_t i = 0; i < _tweens.size();) {
        Graphic* g = _tweens[i].get();
        if (g && g->AdvanceTween(dt)) {
            ++i;
        } else {
            _tweens[i] = _tweens.back();
            _tweens.pop_back();
        }
    }
    // Runs after the fades, so a fade added by an event handler gets its first step next frame.
    _events.Process(Engine::Get().input().pointerEvents());
}

void UISystem::Draw(DrawList& list) {
    LayoutAll();
    // Graphics place themselves through their RectTransforms' world matrices: the pass just
    // synced every chain, so they skip syncing it again (drawing moves nothing).
    struct Fresh {
        Fresh() { RectTransform::layoutFresh = true; }
        ~Fresh() { RectTransform::layoutFresh = false; }
    } fresh;
    UIDrawContext& ctx = _drawContext;  // kept, so its mask list keeps its capacity
    ctx.list = &list;
    for (Canvas* c : DrawingCanvases()) {
        // The context is reused between canvases, so key, clip, masks and alpha all start afresh;
        // otherwise a render target set for one canvas would carry over to the next.
        ctx.key = DrawKey{};
        ctx.key.layer = DrawLayer::kOverlay + c->sortingOrder;
        // A canvas on a render texture goes into that target, after its camera's sprites.
        Canvas* root = c->rootCanvas();
        if (root->rendersToTexture()) {
            const Camera* cam = root->targetCamera.get();
            ctx.key.target = list.AddTarget(cam->targetTexture, cam->backgroundColor, false);
        }
        ctx.hasClip = false;
        ctx.masks.clear();
        ctx.alpha = 1;
        ctx.canvasScale = c->scaleFactor();
        // Passing true lets an overriding canvas through the check that stops it when it is met
        // inside another canvas's tree.
        DrawTree(c->gameObject(), ctx, true);
    }
}

// Draws the object, then its children, with the clip, mask and alpha narrowed for the subtree.
// Those values are saved first and restored at the end, so siblings don't see them. The early
// return comes before any change and needs no restoring.
void UISystem::DrawTree(GameObject* o, UIDrawContext& ctx, bool isRoot) {
    if (!o->activeSelf() || (!isRoot && OverridesSorting(o))) return;
    const bool savedClip = ctx.hasClip;
    const Rect savedRect = ctx.clip;
    // Only the innermost mask is kept (see below), so saving it is one value.
    const bool hadMask = !ctx.masks.empty();
    const uint32_t savedMask = hadMask ? ctx.masks.front() : 0;
    const float savedAlpha = ctx.alpha;

    // Alphas multiply down the tree: a group of 0.5 inside one of 0.5 draws at 0.25, or at 0.5
    // when it ignores its parents.
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled())
        ctx.alpha = group->ignoreParentGroups ? group->alpha : ctx.alpha * group->alpha;
    Mask* mask = o->GetComponent<Mask>();
    if (mask && !mask->enabled()) mask = nullptr;
    Graphic* g = o->GetComponent<Graphic>();
    // Drawn before this object's own mask or clip takes effect, so those limit the children only.
    // With showMaskGraphic off the graphic stays hidden but still shapes the mask.
    if (g && g->enabled() && !(mask && !mask->showMaskGraphic)) g->Draw(ctx);

    if (mask) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            const Rect r = rt->rect();
            DrawMask m;
            auto* image = g ? g->As<Image>() : nullptr;
            if (image && image->sprite && image->sprite->texture) {
                m.texture = image->sprite->texture;
                m.uv = image->sprite->rect;
            }
            // The right-hand matrix stretches the unit square over the local rectangle: with x =
            // -50 and width = 100, 0 goes to -50 and 1 to 50. LocalToWorld then places it.
            m.transform = rt->LocalToWorld() * Affine2{r.width, 0, 0, r.height, r.x, r.y};
            // Nested masks: the innermost shape, inside the bounds of all of them.
            ctx.masks.clear();
            ctx.masks.push_back(ctx.list->AddMask(m));
            const Rect b = rt->WorldBounds();
            ctx.clip = ctx.hasClip ? Intersect(ctx.clip, b) : b;
            ctx.hasClip = true;
        }
    }
    if (auto* rm = o->GetComponent<RectMask2D>(); rm && rm->enabled()) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            const Rect b = rt->WorldBounds();
            ctx.clip = ctx.hasClip ? Intersect(ctx.clip, b) : b;
            ctx.hasClip = true;
        }
    }
    // An empty clip leaves nothing visible below, so the whole subtree is skipped.
    if (!(ctx.hasClip && (ctx.clip.width <= 0 || ctx.clip.height <= 0))) {
        for (size_t i = 0; i < o->children().size(); ++i) DrawTree(o->children()[i].get(), ctx, false);
    }
    ctx.hasClip = savedClip;
    ctx.clip = savedRect;
    ctx.masks.clear();
    if (hadMask) ctx.masks.push_back(savedMask);
    ctx.alpha = savedAlpha;
}

// Asks the active filters on the object and on its ancestors, up to and including the root canvas;
// a single refusal rejects the point.
bool UISystem::FiltersAccept(GameObject* o, Vec2 p) {
    for (GameObject* a = o; a; a = a->parent()) {
        for (auto& c : a->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* f = c->As<ICanvasRaycastFilter>(); f && !f->IsRaycastLocationValid(p)) return false;
        }
        if (a->GetComponent<Canvas>() && a->GetComponent<Canvas>()->isRootCanvas()) break;
    }
    return true;
}

GameObject* UISystem::RaycastTree(GameObject* o, Vec2 p, bool isRoot) {
    if (!o->activeSelf() || (!isRoot && OverridesSorting(o))) return nullptr;
    // Rules out the whole subtree, whatever the groups further down say.
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
        return nullptr;
    const auto& children = o->children();
    // Last sibling first and children before their parent, the reverse of DrawTree, so the first
    // hit is the front-most one.
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = RaycastTree(children[i].get(), p, false)) return hit;
    Graphic* g = o->GetComponent<Graphic>();
    if (g && g->isActiveAndEnabled() && g->raycastTarget && g->Raycast(p) && FiltersAccept(o, p)) return o;
    return nullptr;
}

GameObject* UISystem::Raycast(Vec2 p) {
    const std::vector<Canvas*>& canvases = DrawingCanvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        if (canvases[i]->rootCanvas()->rendersToTexture()) continue;  // not on the screen
        if (GameObject* hit = RaycastTree(canvases[i]->gameObject(), p, true)) return hit;
    }
    return nullptr;
}

// Gives nullopt for an inactive object, for a world object without a main camera, and for an
// element whose centre is covered by something else.
std::optional<Vec2> UISystem::ScreenPointOf(const GameObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    auto* rt = object.GetComponent<RectTransform>();
    if (!rt || !object.GetComponentInParent<Canvas>()) {
        // A world object: where the main camera shows it.
        if (Camera* cam = Camera::main()) {
            const Vec3 s = cam->WorldToScreenPoint(object.transform().position());
            return Vec2{s.x, s.y};
        }
        return std::nullopt;
    }
    LayoutAll();
    const Vec2 center = rt->WorldCenter();
    GameObject* hit = Raycast(center);
    // The hit may be a child, such as a label on a button, so its ancestors are searched for the
    // object asked about.
    for (GameObject* o = hit; o; o = o->parent())
        if (o == &object) return center;
    return std::nullopt;
}

}  // namespace ob
