#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/core/SystemLanguage.h"

namespace ob {

HeadlessBackend::HeadlessBackend(Engine& engine, Options options) : _engine(engine), _options(options) {
    _engine.app().screenWidth = options.screenWidth;
    _engine.app().screenHeight = options.screenHeight;
    _engine.app().systemLanguage = options.locale.empty() ? SystemLanguage::FromEnvironment()
                                                          : SystemLanguage::FromLocale(options.locale);
    _engine.clock().SetFixedDeltaTime(0.02f);
}

void HeadlessBackend::Step() {
    // Deliver everything due by this frame, in the order it was queued.
    Input& input = _engine.input();
    size_t kept = 0;
    for (size_t i = 0; i < _script.size(); ++i) {
        Scripted& s = _script[i];
        if (s.frame > _frames) {
            if (kept != i) _script[kept] = std::move(s);
            ++kept;
            continue;
        }
        switch (s.kind) {
            case Scripted::Kind::Pointer: input.QueuePointer(s.pointer); break;
            case Scripted::Kind::Key: input.QueueKey(s.key); break;
            case Scripted::Kind::Text: input.QueueText(s.text); break;
        }
    }
    _script.resize(kept);
    _engine.Step(_options.frameSeconds);
    ++_frames;
}

void HeadlessBackend::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

int HeadlessBackend::Run(int maxFrames) {
    int n = 0;
    while (n < maxFrames && !_engine.app().quitRequested) {
        Step();
        ++n;
    }
    return n;
}

void HeadlessBackend::QueuePointer(const PointerEvent& e, int framesFromNow) {
    Scripted s{_frames + static_cast<uint64_t>(std::max(0, framesFromNow)), Scripted::Kind::Pointer, e, {}, {}};
    _script.push_back(std::move(s));
}

void HeadlessBackend::QueueKey(KeyCode key, bool down, int framesFromNow) {
    Scripted s{_frames + static_cast<uint64_t>(std::max(0, framesFromNow)), Scripted::Kind::Key, {}, KeyEvent{key, down},
               {}};
    _script.push_back(std::move(s));
}

void HeadlessBackend::QueueText(const std::string& utf8, int framesFromNow) {
    Scripted s{_frames + static_cast<uint64_t>(std::max(0, framesFromNow)), Scripted::Kind::Text, {}, {}, utf8};
    _script.push_back(std::move(s));
}

void HeadlessBackend::QueueTap(Vec2 screen, int pointerId, int framesFromNow) {
    QueuePointer(PointerEvent{PointerPhase::Down, pointerId, screen}, framesFromNow);
    QueuePointer(PointerEvent{PointerPhase::Up, pointerId, screen}, framesFromNow + 1);
}

}  // namespace ob
