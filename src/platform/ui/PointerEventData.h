// What the event system tells a handler about one pointer: where it is, where it was pressed,
// what it pressed and drags. Positions are screen pixels (origin bottom-left, y up); divide by
// the canvas scale factor for reference pixels. One instance per pointer lives in the EventSystem
// from press to release; handlers may read it during the call only.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ob {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{};
    Vec2 delta{};  // movement since the previous event of this pointer
    Vec2 pressPosition{};
    Vec2 scrollDelta{};
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool pressed = false;
    int clickCount = 0;
    double clickTime = 0;  // real seconds of the last click

    WeakRef<GameObject> pointerCurrentRaycast;  // the object hit now
    WeakRef<GameObject> pointerPressRaycast;    // the object hit at the press
    WeakRef<GameObject> pointerEnter;           // the object the pointer is over (hover)
    WeakRef<GameObject> pointerPress;           // the object that took the press (down or click handler)
    WeakRef<GameObject> rawPointerPress;
    WeakRef<GameObject> pointerDrag;   // the object that takes the drag
    WeakRef<GameObject> pointerClick;  // the object that took the last click
};

}  // namespace ob
