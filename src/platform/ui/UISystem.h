// UISystem: the engine-wide part of the interface layer. It keeps the enabled canvases, and each
// frame (1) at EarlyUpdate advances transition fades and runs the EventSystem on the frame's
// pointer events (against the layout last drawn, which is what the player saw), (2) inside the
// RenderSystem's passes (after the world sprites) lays the canvases out, once a frame, and draws
// every canvas in sort order into the shared draw list. It also answers the engine's
// screen locator ("where on screen can this object be tapped"). Created on first use (the first
// canvas) on a persistent object "UISystem"; one per engine.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIDrawContext.h"

namespace ob {

class Canvas;
class Graphic;

class UISystem : public Component {
public:
    static constexpr int kPassOrder = 100;

    static UISystem* Get();       // creates it when missing
    static UISystem* Existing();  // or nullptr

    EventSystem& events() { return _events; }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    uint64_t NextSequence() { return ++_sequence; }
    void AddTween(Graphic* graphic);

    // Canvases that draw on their own (root or overriding), in drawing order (back to front).
    // The list is rebuilt by each call (kept to avoid per-frame allocation).
    const std::vector<Canvas*>& DrawingCanvases();
    // The frame's layout pass: lays out the elements marked since the last pass (see
    // RectTransform), reusing the placement of the rest.
    void LayoutAll();
    // The same for every element of the enabled canvases, marked or not.
    void LayoutEverything();
    // Elements the last pass laid out.
    int laidOutCount() const { return _laidOut; }
    void Draw(DrawList& list);
    // The front-most touch target at a screen point, or nullptr.
    GameObject* Raycast(Vec2 screenPoint);
    // Centre of the object's rectangle on screen when a tap there reaches it (or a child).
    std::optional<Vec2> ScreenPointOf(const GameObject& object);

    // One frame of interface input (the EarlyUpdate hook runs it).
    void ProcessInput();

    std::string TypeName() const override { return "UISystem"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void EnsurePass();
    void DrawTree(GameObject* o, UIDrawContext& ctx, bool isRoot);
    GameObject* RaycastTree(GameObject* o, Vec2 p, bool isRoot);
    static bool FiltersAccept(GameObject* o, Vec2 p);

    EventSystem _events;
    std::vector<Canvas*> _canvases;
    std::vector<WeakRef<Graphic>> _tweens;
    std::vector<Canvas*> _drawing;
    struct LayoutNode {
        GameObject* object;
        Rect parentRect;
    };
    std::vector<LayoutNode> _layoutStack;
    UIDrawContext _drawContext;
    uint64_t _sequence = 0;
    int _laidOut = 0;
    int _earlyHook = 0;
    int _passId = 0;
    std::weak_ptr<int> _passToken;
};

}  // namespace ob
