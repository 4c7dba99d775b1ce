/*
 * Keeps one record per pointer id and drives it with the raw events: a press fixes its press and
 * drag targets, moves update the hover and may turn the press into a drag, and a release ends both
 * and clears the targets. Handlers run in the middle of these steps and may destroy objects, so
 * Drag and Up read the press and drag targets again from the record after such calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace ob {

EventSystem* EventSystem::current() {
    UISystem* ui = UISystem::Existing();
    return ui ? &ui->events() : nullptr;
}

// Requests made from inside OnDeselect or OnSelect are dropped by the _selecting flag, so two
// controls cannot pass the selection back and forth without end. During OnDeselect the old object
// still counts as selected.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selecting || _selected.get() == object) return;
    _selecting = true;
    if (GameObject* old = _selected.get()) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    _selected = object;
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    _selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, d] : _pointers)
        if ((pointerId < 0 || id == pointerId) && d.pointerCurrentRaycast) return true;
    return false;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        // The record is made at the pointer's first event and kept after release, so the next
        // press can compare its time and target with the last click.
        PointerEventData& d = _pointers[e.pointerId];
        d.pointerId = e.pointerId;
        switch (e.phase) {
            case PointerPhase::Down: Down(d, e.position); break;
            case PointerPhase::Move: Move(d, e.position); break;
            case PointerPhase::Up: Up(d, e.position, false); break;
            case PointerPhase::Cancel: Up(d, e.position, true); break;
        }
    }
}

void EventSystem::CancelAll() {
    for (auto& [id, d] : _pointers)
        if (d.pressed) Up(d, d.position, true);
}

// With A over B over C and A over B over D, moving from C to D exits C and enters D; B and A stay
// entered and get no call. A null target exits the whole old chain.
void EventSystem::UpdateHover(PointerEventData& d, GameObject* target) {
    GameObject* old = d.pointerEnter.get();
    if (old == target) return;
    // Exit the old chain and enter the new one, up to (not including) their common ancestor.
    std::vector<GameObject*> oldChain, newChain;
    for (GameObject* o = old; o; o = o->parent()) oldChain.push_back(o);
    for (GameObject* o = target; o; o = o->parent()) newChain.push_back(o);
    GameObject* common = nullptr;
    for (GameObject* o : newChain)
        if (std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end()) {
            common = o;
            break;
        }
    // Both lists are complete before the first call and hold weak references, since a handler may
    // destroy or reparent objects still to be visited.
    std::vector<WeakRef<GameObject>> exits, enters;
    for (GameObject* o : oldChain) {
        if (o == common) break;
        exits.emplace_back(o);
    }
    for (GameObject* o : newChain) {
        if (o == common) break;
        enters.emplace_back(o);
    }
    d.pointerEnter = target;
    for (auto& w : exits)
        if (GameObject* o = w.get())
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // newChain runs from child to parent, so going backwards enters the outermost object first.
    for (auto it = enters.rbegin(); it != enters.rend(); ++it)
        if (GameObject* o = it->get())
            Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::Down(PointerEventData& d, Vec2 pos) {
    if (d.pressed) Up(d, d.position, true);  // a lost release: close the old press first
    d.delta = {};
    d.position = pos;
    d.pressPosition = pos;
    d.pressed = true;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    GameObject* hit = Hit(pos);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    UpdateHover(d, hit);

    // Pressing elsewhere than the selected control deselects it (an input field ends editing).
    if (GetEventHandler<ISelectHandler>(hit) != _selected.get()) SetSelectedGameObject(nullptr);

    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not presses still becomes the press target; otherwise Up
    // would send it no click.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    const double now = Engine::Get().clock().realtimeSinceStartup();
    // pointerClick holds the last object that was sent a click, and the time runs from press to
    // press. With the default 0.3, presses on it at 1.0 and 1.2 seconds count 2, and another at
    // 1.6 starts again at 1.
    if (press && press == d.pointerClick.get() && now - d.clickTime < doubleClickSeconds) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = hit;
    d.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        const Vec2 moved = d.position - d.pressPosition;
        // The distance is taken from the press point, not the last event, so slow moves add up:
        // with a threshold of 10, an offset of (6, 8) starts the drag.
        if (!d.useDragThreshold || moved.Length() >= pixelDragThreshold) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    // A drag taken by another object (a scroll view under a button) cancels the press.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        // The press has just had its OnPointerUp, so it is forgotten here to keep Up from sending
        // a second one.
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    if ((drag = d.pointerDrag.get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Move(PointerEventData& d, Vec2 pos) {
    d.delta = pos - d.position;
    d.position = pos;
    GameObject* hit = Hit(pos);
    d.pointerCurrentRaycast = hit;
    if (!d.pressed) {
        // Only the mouse hovers; a touch that is not down is not anywhere.
        if (d.pointerId == 0) UpdateHover(d, hit);
        return;
    }
    UpdateHover(d, hit);
    if (d.delta.x != 0 || d.delta.y != 0) Drag(d);
}

void EventSystem::Up(PointerEventData& d, Vec2 pos, bool cancel) {
    if (!d.pressed) {
        d.position = pos;
        return;
    }
    // A release at a new point counts as a last move, so a running drag sees the final position
    // before OnEndDrag.
    if (pos != d.position) {
        d.delta = pos - d.position;
        d.position = pos;
        Drag(d);
    }
    d.position = pos;
    GameObject* hit = cancel ? nullptr : Hit(pos);
    d.pointerCurrentRaycast = hit;
    if (GameObject* press = d.pointerPress.get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
        // The target is read again because OnPointerUp may have destroyed it. It must also be the
        // nearest click handler above the release point, so letting go over a child still clicks,
        // unless that child handles clicks itself.
        if (!cancel && d.eligibleForClick && (press = d.pointerPress.get()) && press == clickHandler) {
            d.pointerClick = press;
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
    }
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    // A lifted touch is nowhere; the mouse stays over what it points at.
    UpdateHover(d, d.pointerId == 0 ? hit : nullptr);
    if (d.pointerId != 0) d.pointerCurrentRaycast = nullptr;
}

}  // namespace ob
