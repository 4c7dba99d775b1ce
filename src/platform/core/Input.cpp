/*
 * Turns queued events into the input state of one frame. BeginFrame exchanges the queue and frame
 * buffers, then replays the events in order to update held keys, the per-frame edges and the list
 * of pressed pointers. Held keys and pressed pointers carry over between frames, while the edges
 * are rebuilt each time.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace ob {

void Input::BeginFrame() {
    // After the swap the queue holds the previous frame's events, hence the clear. Swapping lets
    // both buffers keep their storage.
    std::swap(_framePointers, _queuedPointers);
    _queuedPointers.clear();
    std::swap(_frameKeys, _queuedKeys);
    _queuedKeys.clear();
    _frameText.swap(_queuedText);
    _queuedText.clear();

    std::fill(std::begin(_downThisFrame), std::end(_downThisFrame), false);
    std::fill(std::begin(_upThisFrame), std::end(_upThisFrame), false);
    for (const KeyEvent& e : _frameKeys) {
        const size_t i = Index(e.key);
        if (i >= kKeys) continue;
        // Only a change of state counts, so repeated down events give no new edge. A press and
        // release within one frame set both edges and leave the key not held.
        if (e.down && !_held[i]) _downThisFrame[i] = true;
        if (!e.down && _held[i]) _upThisFrame[i] = true;
        _held[i] = e.down;
    }

    for (const PointerEvent& e : _framePointers) {
        _lastPosition = e.position;
        auto it = std::find_if(_pointers.begin(), _pointers.end(),
                               [&](const Pointer& p) { return p.pointerId == e.pointerId; });
        switch (e.phase) {
            case PointerPhase::Down:
                if (it == _pointers.end()) _pointers.push_back(Pointer{e.pointerId, e.position, e.position, true});
                else *it = Pointer{e.pointerId, e.position, e.position, true};
                break;
            case PointerPhase::Move:
                // Movement without a press, such as a hovering mouse, changes only _lastPosition.
                if (it != _pointers.end()) it->position = e.position;
                break;
            case PointerPhase::Up:
            case PointerPhase::Cancel:
                if (it != _pointers.end()) _pointers.erase(it);
                break;
        }
    }
}

// Drops held keys without reporting them as released; _lastPosition is kept.
void Input::Clear() {
    _queuedPointers.clear();
    _framePointers.clear();
    _queuedKeys.clear();
    _frameKeys.clear();
    _queuedText.clear();
    _frameText.clear();
    _pointers.clear();
    std::fill(std::begin(_held), std::end(_held), false);
    std::fill(std::begin(_downThisFrame), std::end(_downThisFrame), false);
    std::fill(std::begin(_upThisFrame), std::end(_upThisFrame), false);
}

}  // namespace ob
