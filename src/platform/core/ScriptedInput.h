// Scripted input: pointer, key and text events queued for chosen frames ahead, delivered into the
// engine's input at the start of the frame they are due (in the order they were queued). The
// engine owns one, so the headless backend, the autoplayer, the script mode and the test driver
// all put their input through the same path a player's touches take, on either backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"

namespace ob {

class Engine;

class ScriptedInput {
public:
    explicit ScriptedInput(Engine& engine) : _engine(engine) {}

    // Delivered at the start of the frame `framesFromNow` frames ahead (0: the next frame).
    void QueuePointer(const PointerEvent& e, int framesFromNow = 0);
    void QueueKey(KeyCode key, bool down, int framesFromNow = 0);
    void QueueText(const std::string& utf8, int framesFromNow = 0);
    // A press and release at one point: down on the frame `framesFromNow` ahead, up on the one after.
    void QueueTap(Vec2 screen, int pointerId = 0, int framesFromNow = 0);
    // A key pressed on one frame and released on the next.
    void QueueKeyPress(KeyCode key, int framesFromNow = 0);

    enum class TapResult { Queued, Missing, Unreachable };
    // Taps the object at `path` where a player would (its centre, when a tap there reaches it).
    TapResult TapPath(std::string_view path, int pointerId = 0, int framesFromNow = 0);

    size_t pending() const { return _queue.size(); }
    // Moves the events due by now into the input (the engine calls it as a frame starts).
    void DeliverDue(Input& input);

private:
    struct Scripted {
        uint64_t frame;  // delivered once this many frames have run
        enum class Kind { Pointer, Key, Text } kind;
        PointerEvent pointer;
        KeyEvent key;
        std::string text;
    };
    uint64_t DueFrame(int framesFromNow) const;

    Engine& _engine;
    std::vector<Scripted> _queue;
};

}  // namespace ob
