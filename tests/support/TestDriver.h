// Boots registered scenes on the headless backend for tests: a fresh Engine, a fixed seed, and a
// fresh temporary persistent data folder (removed afterwards). Steps frames, finds objects by
// path, taps them through the same pointer path a player uses, presses keys, reads components.
// Scene registration is a function so whole-game tests can register the game's own scenes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/FrameWrites.h"
#include "platform/render/RenderSystem.h"

namespace ob::test {

// Source and build folders of this tree (for fixtures and generated assets).
std::filesystem::path SourceDir();
std::filesystem::path BuildDir();
// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix = "ob-test");

// A new empty temporary folder that is removed with the object; a static one goes when the
// test program exits (each test case runs as a program of its own).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "ob-test") : _path(MakeTempDir(prefix)) {}
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

class TestDriver {
public:
    struct Options {
        uint32_t seed = 12345;
        HeadlessBackend::Options backend{};
        std::function<void(Engine&)> registerScenes;
        // The asset folder; empty picks the generated one in the build tree, else the source tree's.
        std::filesystem::path assets;
        // An existing data folder to use instead of a fresh one (kept afterwards).
        std::filesystem::path dataDir;
        // Whether frames are drawn into a draw list (screenshots); benchmarks of logic turn it off.
        bool render = true;
    };

    TestDriver() : TestDriver(Options{}) {}
    explicit TestDriver(Options options);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    Engine& engine() { return *_engine; }
    HeadlessBackend& backend() { return *_backend; }
    const std::filesystem::path& dataDir() const { return _dataDir; }

    // Loads a registered scene (single mode) and steps until it is active.
    bool LoadScene(int buildIndex, int maxFrames = 120);

    // Each of these waits, after its frames, for the saves they made to be written and told
    // (FrameWrites::Drain), so a test finds them on disk as after a frame without a writer thread.
    void Step(int frames = 1) {
        _backend->RunFrames(frames);
        FrameWrites::Drain();
    }
    void StepSeconds(double seconds);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        const bool reached = _backend->RunUntil(done, maxFrames);
        FrameWrites::Drain();
        return reached;
    }

    GameObject* Find(const std::string& path) const { return GameObject::Find(path); }
    template <class T>
    T* Get(const std::string& path) const {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Taps the object through the pointer path (down, up) and steps until both are delivered.
    // False when the object is missing or not reachable on screen.
    bool Tap(const std::string& path, int pointerId = 0);
    void TapAt(Vec2 screen, int pointerId = 0);
    void PressKey(KeyCode key);

    // Runs a script of the game's script mode (platform/automation/Script.h) on this driver,
    // stepping frames until it ends: "" when it ran to its last line, else the failure naming
    // the line (a bad script, a failing line, or `maxFrames` passing). Its screenshots are
    // Screenshot's; its `dump` lines go to `dump` (a test passes the game's DumpState writer).
    using DumpWriter = std::function<bool(const std::filesystem::path&, std::string& error)>;
    std::string RunScript(const std::string& text, DumpWriter dump = {}, int maxFrames = 30 * 60 * 5);

    // The last frame drawn with the software renderer, as a PNG (for reviewers and pixel checks).
    // A failure also fails the running test; it comes with ob_test_support (GoogleTest), not
    // with the driver alone.
    bool Screenshot(const std::filesystem::path& png);
    // Only when the driver draws (Options::render).
    RenderSystem& render() { return *_render; }

private:
    Options _options;
    std::filesystem::path _dataDir;
    bool _ownsDataDir = false;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<HeadlessBackend> _backend;
    std::unique_ptr<RenderSystem> _render;
};

}  // namespace ob::test
