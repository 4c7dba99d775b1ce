// The game's window on a real display (run the suite under xvfb-run; skipped without DISPLAY):
// when the renderer probe finds a software GL, the game draws into the window surface and its
// own process never maps the GL libraries.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestDriver.h"

// Starts the built game as a child process with its own data folder and home, sends its output to
// a log file and polls that log until the renderer is known. While the child still runs, its
// memory map is searched for GL libraries; then it is stopped and the complete log decides how the
// result is judged. Without a game binary at build time, or without a display, the test is
// skipped.
extern char** environ;

namespace ob::test {
namespace {

#ifdef OB_GAME_BINARY
// A file that does not exist yet reads as an empty string, so the log can be polled before the
// child has created it.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of /proc/PID/maps naming a GL library (the dispatch, Mesa's drivers, LLVM).
std::vector<std::string> GlMappings(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        for (const char* name : {"/libGL", "/libEGL", "/libOpenGL", "/libLLVM", "_dri.so", "/libgallium"})
            if (line.find(name) != std::string::npos) {
                // Keeps the path alone, from the first slash on. The break lists a line once even
                // if several names match it.
                found.push_back(line.substr(line.find('/')));
                break;
            }
    return found;
}
#endif

TEST(WindowRenderer, ASoftwareGlIsLeftToTheProbeChild) {
#ifndef OB_GAME_BINARY
    GTEST_SKIP() << "the game is not built";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    TempFolder dir("ob-window-renderer");
    std::filesystem::path assets = BuildDir() / "assets";
    // Falls back to the source tree's assets when the build folder holds no tables.
    if (!std::filesystem::is_directory(assets / "Datas")) assets = SourceDir() / "assets";
    std::vector<std::string> argv = {OB_GAME_BINARY, "--data-dir",    (dir.path() / "data").string(),
                                     "--assets",     assets.string(), "--max-frames",
                                     "150",          "--present",     "auto"};
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + dir.path().string()};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // rfind with position 0 returns 0, which counts as false, when the text starts with the
        // prefix. "HOME=/root" is therefore dropped and "DISPLAY=:99" is kept, so the two values
        // set above are not doubled and no other SDL setting of the caller reaches the child.
        if (v.rfind("SDL_", 0) && v.rfind("HOME=", 0)) env.push_back(v);
    }
    // These arrays point into the strings of argv and env, which must not change until the spawn.
    // Both end with a null pointer, as the call requires.
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const std::string log = (dir.path() / "game.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1, so that errors go to the same log as normal output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0) << "cannot start the game";

    // Once the window is up and has drawn a while (its renderer chosen, the first frames shown).
    std::string text;
    // Waits at most 300 * 50 ms = 15 seconds for either line to appear.
    for (int i = 0; i < 300 && text.find("sdl: frames drawn") == std::string::npos &&
                    text.find("sdl: renderer") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        text = ReadAll(log);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Read before the kill, because the mappings are gone once the process has ended.
    const std::vector<std::string> gl = GlMappings(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Read again after waitpid, when the child can write no more, so the log is complete.
    text = ReadAll(log);
    // Three outcomes: a probe that saw a software GL goes on to the check, a renderer line without
    // it skips the test, and a log with neither fails it.
    const bool probedSoftware = text.find("into the window surface (a probe saw") != std::string::npos;
    if (!probedSoftware && text.find("sdl: renderer") != std::string::npos)
        GTEST_SKIP() << "this display has a GPU renderer:\n" << text;
    ASSERT_TRUE(probedSoftware) << text;
    // The message is evaluated only on failure, when the list has at least one entry, so front()
    // is valid.
    EXPECT_TRUE(gl.empty()) << gl.front();
#endif
}

}  // namespace
}  // namespace ob::test
