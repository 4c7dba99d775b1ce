/*
 * Drives the engine with a constant frame time, after setting the screen size and language from
 * the options. RunFrames, RunUntil and Run all go through Step, which also counts the frames, and
 * the queue methods pass events to the engine's scripted input for later steps.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/SystemLanguage.h"

namespace ob {

HeadlessBackend::HeadlessBackend(Engine& engine, Options options) : _engine(engine), _options(options) {
    _engine.app().screenWidth = options.screenWidth;
    _engine.app().screenHeight = options.screenHeight;
    _engine.app().systemLanguage =
        options.locale.empty() ? SystemLanguage::FromEnvironment() : SystemLanguage::FromLocale(options.locale);
    _engine.clock().SetFixedDeltaTime(0.02f);
}

void HeadlessBackend::Step() {
    _engine.Step(_options.frameSeconds);
    ++_frames;
}

void HeadlessBackend::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// The condition is tested only after a step, so one frame runs even if it already holds; with
// maxFrames at 0 the result is false without a test.
bool HeadlessBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

int HeadlessBackend::Run(int maxFrames) {
    int n = 0;
    // Tested before each step, so a quit requested earlier gives 0 frames.
    while (n < maxFrames && !_engine.app().quitRequested) {
        Step();
        ++n;
    }
    return n;
}

void HeadlessBackend::QueuePointer(const PointerEvent& e, int framesFromNow) {
    _engine.scripted().QueuePointer(e, framesFromNow);
}

void HeadlessBackend::QueueKey(KeyCode key, bool down, int framesFromNow) {
    _engine.scripted().QueueKey(key, down, framesFromNow);
}

void HeadlessBackend::QueueText(const std::string& utf8, int framesFromNow) {
    _engine.scripted().QueueText(utf8, framesFromNow);
}

void HeadlessBackend::QueueTap(Vec2 screen, int pointerId, int framesFromNow) {
    _engine.scripted().QueueTap(screen, pointerId, framesFromNow);
}

}  // namespace ob
