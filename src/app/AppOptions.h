// Command-line options of the game. Parsing never exits the process by itself: it returns a
// result with the exit code and message, so main decides and tests can check bad flags.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace ob {

struct ScreenshotRequest {
    uint64_t frame = 0;
    std::filesystem::path file;
};

struct AppOptions {
    bool headless = false;
    bool gallery = false;
    std::filesystem::path dataDir;  // empty: the user's data folder
    std::filesystem::path assets;   // empty: found beside the executable
    std::optional<uint32_t> seed;
    uint64_t maxFrames = 0;  // 0: no limit (a headless run without a plan stops at 300)
    std::vector<ScreenshotRequest> screenshots;
    std::string settingsFile;
    // Automation (either backend).
    std::string autoplay;  // the plan's text, checked by the autoplayer
    int games = 1;
    std::string then = "retry";
    std::string ads;  // empty: the settings decide (ready by default)
    std::string nickname = "Player1";
    std::filesystem::path dumpState;
    std::filesystem::path script;   // the script mode's file (before the plan, if any)
    std::optional<DateTime> clock;  // the wall clock's local time at start
    bool versus = false;            // the autoplayer plays a versus game
    // Where each frame's work is written, in milliseconds, one a line (empty: nowhere).
    std::filesystem::path frameTimes;
    std::string present = "auto";  // window: software, gpu or auto (software when GL is)
};

struct ParseResult {
    std::optional<AppOptions> options;  // empty when the program should exit
    int exitCode = 0;
    std::string message;  // help text or the error, for the terminal
};

ParseResult ParseAppOptions(int argc, const char* const* argv);

// The default persistent data folder: $XDG_DATA_HOME/orbit-breaker or ~/.local/share/orbit-breaker.
std::filesystem::path DefaultDataDir();

}  // namespace ob
