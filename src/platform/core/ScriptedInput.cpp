/*
 * Holds input events stamped with the frame they are due in and passes them on once that frame
 * count is reached. Taps and key presses are split into two events one frame apart, and all events
 * enter one queue at its back. An event whose frame has already passed goes out at the next
 * delivery.
 */
#include "platform/core/ScriptedInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ob {

// Negative offsets count as 0: at frame count 100, 2 gives 102 and -5 gives 100.
uint64_t ScriptedInput::DueFrame(int framesFromNow) const {
    return _engine.frameCount() + static_cast<uint64_t>(std::max(0, framesFromNow));
}

void ScriptedInput::QueuePointer(const PointerEvent& e, int framesFromNow) {
    _queue.push_back(Scripted{DueFrame(framesFromNow), Scripted::Kind::Pointer, e, {}, {}});
}

void ScriptedInput::QueueKey(KeyCode key, bool down, int framesFromNow) {
    _queue.push_back(Scripted{DueFrame(framesFromNow), Scripted::Kind::Key, {}, KeyEvent{key, down}, {}});
}

void ScriptedInput::QueueText(const std::string& utf8, int framesFromNow) {
    _queue.push_back(Scripted{DueFrame(framesFromNow), Scripted::Kind::Text, {}, {}, utf8});
}

void ScriptedInput::QueueTap(Vec2 screen, int pointerId, int framesFromNow) {
    QueuePointer(PointerEvent{PointerPhase::Down, pointerId, screen}, framesFromNow);
    QueuePointer(PointerEvent{PointerPhase::Up, pointerId, screen}, framesFromNow + 1);
}

void ScriptedInput::QueueKeyPress(KeyCode key, int framesFromNow) {
    QueueKey(key, true, framesFromNow);
    QueueKey(key, false, framesFromNow + 1);
}

// The screen point is worked out now, even when the tap itself is delayed by framesFromNow.
ScriptedInput::TapResult ScriptedInput::TapPath(std::string_view path, int pointerId, int framesFromNow) {
    GameObject* o = GameObject::Find(path);
    if (!o) return TapResult::Missing;
    auto point = _engine.ScreenPointOf(*o);
    if (!point) return TapResult::Unreachable;
    QueueTap(*point, pointerId, framesFromNow);
    return TapResult::Queued;
}

// Compacts the queue in place, keeping the order of what stays. With due frames 5, 9, 5 at frame
// 5, the first and third go out and the second moves to slot 0.
void ScriptedInput::DeliverDue(Input& input) {
    const uint64_t now = _engine.frameCount();
    size_t kept = 0;
    for (size_t i = 0; i < _queue.size(); ++i) {
        Scripted& s = _queue[i];
        if (s.frame > now) {
            // Skipped while nothing has gone out yet, since moving an event onto itself could lose
            // its text.
            if (kept != i) _queue[kept] = std::move(s);
            ++kept;
            continue;
        }
        switch (s.kind) {
            case Scripted::Kind::Pointer: input.QueuePointer(s.pointer); break;
            case Scripted::Kind::Key: input.QueueKey(s.key); break;
            case Scripted::Kind::Text: input.QueueText(s.text); break;
        }
    }
    _queue.resize(kept);
}

}  // namespace ob
