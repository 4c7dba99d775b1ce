// The headless backend: no window, no sound device, a fixed-step clock. Its scripted input is
// the engine's (ScriptedInput): events queued here arrive at the chosen frames like any other.
// Tests step it directly; the game's run loop steps it one frame at a time.
// Implemented: fixed step, scripted input, run-until. Drawing to PNG lives in HeadlessScreenshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace ob {

class HeadlessBackend {
public:
    struct Options {
        double frameSeconds = 1.0 / 30.0;
        int screenWidth = 540;
        int screenHeight = 960;
        // The device's locale ("ko_KR.UTF-8"); empty reads LC_ALL / LC_MESSAGES / LANG.
        std::string locale;
    };

    explicit HeadlessBackend(Engine& engine) : HeadlessBackend(engine, Options{}) {}
    HeadlessBackend(Engine& engine, Options options);

    // One frame: the engine steps once (the scripted events due now reach its input first).
    void Step();
    void RunFrames(int frames);
    // Steps until `done` holds (checked after each frame) or `maxFrames` pass; true if it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Steps until the application asks to quit or `maxFrames` pass; returns the frames run.
    int Run(int maxFrames);

    // Scripted input, delivered at the start of the frame `framesFromNow` frames ahead (0: next Step).
    void QueuePointer(const PointerEvent& e, int framesFromNow = 0);
    void QueueKey(KeyCode key, bool down, int framesFromNow = 0);
    void QueueText(const std::string& utf8, int framesFromNow = 0);
    // A press and release at one point: down on the next frame, up on the one after.
    void QueueTap(Vec2 screen, int pointerId = 0, int framesFromNow = 0);
    size_t PendingEvents() const { return _engine.scripted().pending(); }

    Engine& engine() { return _engine; }
    const Options& options() const { return _options; }
    uint64_t framesRun() const { return _frames; }

private:
    Engine& _engine;
    Options _options;
    uint64_t _frames = 0;
};

}  // namespace ob
