#include "support/TestDriver.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/BinaryStream.h"
#include "platform/automation/Script.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/core/Random.h"
#include "platform/core/WallClock.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Resources.h"
#include "services/AnalyticsServices.h"

namespace ob::test {

std::filesystem::path SourceDir() { return OB_TEST_SOURCE_DIR; }
std::filesystem::path BuildDir() { return OB_TEST_BUILD_DIR; }

std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    return std::filesystem::path(buf.data());
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

TestDriver::TestDriver(Options options) : _options(std::move(options)) {
    Random::InitState(_options.seed);
    // Tests do not depend on the language of the machine they run on.
    if (_options.backend.locale.empty()) _options.backend.locale = "en_US.UTF-8";
    if (_options.dataDir.empty()) {
        _dataDir = MakeTempDir();
        _ownsDataDir = true;
    } else {
        _dataDir = _options.dataDir;
        std::filesystem::create_directories(_dataDir);
    }
    std::filesystem::path assets = _options.assets;
    if (assets.empty()) {
        assets = BuildDir() / "assets";
        if (!std::filesystem::is_directory(assets / "Datas")) assets = SourceDir() / "assets";
    }
    Resources::SetRoot(assets);

    _engine = std::make_unique<Engine>();
    _engine->app().persistentDataPath = _dataDir;
    _engine->app().assetsPath = assets;
    _backend = std::make_unique<HeadlessBackend>(*_engine, _options.backend);
    if (_options.render) _render = std::make_unique<RenderSystem>(*_engine);
    if (_options.registerScenes) _options.registerScenes(*_engine);
}

TestDriver::~TestDriver() {
    _backend.reset();
    // The render system hooks into the engine, so it goes first; components that talk to it
    // on their way out find it gone (RenderSystem::Current is then empty).
    _render.reset();
    _engine.reset();
    // A test that set or replaced the wall clock leaves the next one the system's.
    WallClock::Reset();
    AtomicFile::SetWriteFaultForTests(nullptr);
    BinaryStream::ForgetUnsaved();
    // The analytics services are made once, in the first data folder they see: they go with the
    // driver (their worker joined), or they would log into this folder after it was removed.
    AnalyticsServices::Reset();
    if (_ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
}

bool TestDriver::LoadScene(int buildIndex, int maxFrames) {
    auto op = _engine->LoadSceneAsync(buildIndex, LoadSceneMode::Single);
    if (!op) return false;
    const bool loaded = _backend->RunUntil([&] { return op->isDone; }, maxFrames);
    FrameWrites::Drain();
    return loaded;
}

void TestDriver::StepSeconds(double seconds) {
    const int frames = static_cast<int>(seconds / _backend->options().frameSeconds + 0.5);
    Step(frames);
}

bool TestDriver::Tap(const std::string& path, int pointerId) {
    if (_engine->scripted().TapPath(path, pointerId) != ScriptedInput::TapResult::Queued) return false;
    Step(2);
    return true;
}

void TestDriver::TapAt(Vec2 screen, int pointerId) {
    _engine->scripted().QueueTap(screen, pointerId);
    Step(2);
}

std::string TestDriver::RunScript(const std::string& text, DumpWriter dump, int maxFrames) {
    std::string error;
    auto script = Script::Parse(text, error);
    if (!script) return error;
    ScriptRunner::Host host;
    host.screenshot = [](const std::filesystem::path& file, std::string& why) {
        return HeadlessScreenshot::Save(file, &why);
    };
    host.dump = std::move(dump);
    ScriptRunner runner(*_engine, std::move(*script), std::move(host));
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!runner.Tick()) return runner.failure();
        Step();
    }
    return "the script did not end within " + std::to_string(maxFrames) + " frames (at line " +
           std::to_string(runner.currentLine()) + ")";
}

void TestDriver::PressKey(KeyCode key) {
    _engine->scripted().QueueKeyPress(key);
    Step(2);
}

}  // namespace ob::test
