// Raw input of one frame: pointers (mouse and touches, several at once), keys and typed text.
// Backends queue events as they arrive; the engine moves the queue into the frame at its start,
// so every component of a frame sees the same input. Screen coordinates are pixels of the
// drawable area with the origin at the bottom left and y up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ob {

enum class KeyCode : uint16_t {
    None = 0,
    Escape,  // the device back key
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Count
};

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int pointerId = 0;  // mouse is 0; touches count from 1
    Vec2 position{};
};

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};

struct Pointer {
    int pointerId = 0;
    Vec2 position{};
    Vec2 pressPosition{};
    bool pressed = false;
};

class Input {
public:
    void QueuePointer(const PointerEvent& e) { _queuedPointers.push_back(e); }
    void QueueKey(const KeyEvent& e) { _queuedKeys.push_back(e); }
    void QueueText(const std::string& utf8) { _queuedText += utf8; }

    // Moves the queued events into this frame (called by the engine).
    void BeginFrame();

    bool GetKey(KeyCode k) const { return _held[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return _downThisFrame[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return _upThisFrame[Index(k)]; }

    const std::vector<PointerEvent>& pointerEvents() const { return _framePointers; }
    const std::vector<KeyEvent>& keyEvents() const { return _frameKeys; }
    const std::string& inputString() const { return _frameText; }
    // Pointers currently pressed.
    const std::vector<Pointer>& pointers() const { return _pointers; }
    Vec2 lastPointerPosition() const { return _lastPosition; }

    void Clear();

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

    std::vector<PointerEvent> _queuedPointers, _framePointers;
    std::vector<KeyEvent> _queuedKeys, _frameKeys;
    std::string _queuedText, _frameText;
    std::vector<Pointer> _pointers;
    Vec2 _lastPosition{};
    bool _held[kKeys] = {};
    bool _downThisFrame[kKeys] = {};
    bool _upThisFrame[kKeys] = {};
};

}  // namespace ob
