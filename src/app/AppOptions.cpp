/*
 * Turns the command line into an AppOptions value or a reason to stop. CLI11 fills many fields
 * directly; values that need conversion or a test for presence land in locals first and are copied
 * over after the parse. A failure comes back as an empty optional, an exit code and a text, with
 * nothing printed here, so the caller decides how to show it.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "platform/core/WallClock.h"

namespace ob {

// An empty variable counts as unset. With HOME=/home/u and no XDG_DATA_HOME the result is
// /home/u/.local/share/orbit-breaker. Only the path is built; no folder is created.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "orbit-breaker";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/orbit-breaker";
    return std::filesystem::current_path() / "orbit-breaker-data";
}

ParseResult ParseAppOptions(int argc, const char* const* argv) {
    AppOptions o;
    CLI::App app{"Orbit Breaker: fly from planet to planet and break them.", "orbit-breaker"};
    app.add_flag("--headless", o.headless, "Run without a window or sound (automation, tests)");
    app.add_flag("--gallery", o.gallery, "Show every generated picture and play the sounds");
    std::string dataDir, assets;
    app.add_option("--data-dir", dataDir, "Folder for save files (default: the user's data folder)");
    app.add_option("--assets", assets, "Asset folder (default: found beside the executable)")
        ->check(CLI::ExistingDirectory);
    uint32_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--max-frames", o.maxFrames, "Stop after this many frames");
    app.add_option("--settings", o.settingsFile, "Settings file")->check(CLI::ExistingFile);
    app.add_option("--autoplay", o.autoplay, "Play by itself: perfect, timeout-at:K or mistakes:P");
    app.add_option("--games", o.games, "Games the autoplayer plays")->check(CLI::PositiveNumber);
    app.add_option("--then", o.then,
                   "After a game: retry (where offered, else home), home, or continue a lost game after the video")
        ->check(CLI::IsMember({"retry", "home", "continue"}));
    app.add_option("--ads", o.ads, "Rewarded videos: ready, none (never available) or skip")
        ->check(CLI::IsMember({"ready", "none", "skip"}));
    app.add_option("--present", o.present,
                   "Window frames: software (drawn on the CPU, only what changed is shown), gpu, or auto "
                   "(software when the GL renderer is itself a software one)")
        ->check(CLI::IsMember({"auto", "software", "gpu"}));
    app.add_option("--nickname", o.nickname, "Nickname the autoplayer enters on a first start");
    app.add_flag("--versus", o.versus, "The autoplayer plays one versus game (needs --autoplay and a room server)");
    std::string dump;
    app.add_option("--dump-state", dump, "Write the player's state and the games played as JSON");
    std::string script, clock;
    app.add_option("--script", script,
                   "Run the commands of FILE (one a line: tap, tap-text, wait, wait-until, key, "
                   "text, screenshot, dump, clock, advance-clock); before --autoplay's plan")
        ->check(CLI::ExistingFile);
    app.add_option("--clock", clock, "Start the wall clock at this local time, e.g. 2026-12-24T23:59:30");
    std::string frameTimes;
    app.add_option("--frame-times", frameTimes,
                   "Write how long each frame's work took (step and present, not the wait for the next) to "
                   "FILE, in milliseconds, one a line");
    std::vector<std::string> shots;
    app.add_option("--screenshot-at", shots, "FRAME:FILE, a PNG of that frame");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end with code 2 instead of 0.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, std::string("orbit-breaker: ") + e.what() + "\nRun with --help for the options."};
    }
    // Checked after the whole line is parsed, so the two flags may come in either order.
    if (o.versus && o.autoplay.empty())
        return {std::nullopt, 2,
                "orbit-breaker: --versus needs --autoplay PLAN (timeout-at:K ends the game on planet K)"};
    // Stays empty without --data-dir; DefaultDataDir is not applied here.
    o.dataDir = dataDir;
    o.dumpState = dump;
    o.assets = assets;
    // Copied only when the flag was given, so --seed 0 is a chosen seed and not the same as no
    // flag.
    if (*seedOpt) o.seed = seed;
    o.script = script;
    o.frameTimes = frameTimes;
    if (!clock.empty()) {
        o.clock = WallClock::ParseIso(clock);
        if (!o.clock)
            return {std::nullopt, 2,
                    "orbit-breaker: --clock wants a local time like 2026-12-24T23:59:30, got '" + clock + "'"};
    }
    for (const std::string& s : shots) {
        // Splits at the first colon, so the file name may hold further ones.
        const size_t colon = s.find(':');
        char* end = nullptr;
        const unsigned long long frame = colon == std::string::npos ? 0 : std::strtoull(s.c_str(), &end, 10);
        // The number must end exactly at the colon: 120:a.png gives frame 120 and a.png, while
        // 12x:a.png stops at the x and is refused, as are an empty frame and an empty name.
        // Without a colon end is still null, but the first test already decides.
        if (colon == std::string::npos || colon == 0 || end != s.c_str() + colon || colon + 1 >= s.size())
            return {std::nullopt, 2, "orbit-breaker: --screenshot-at wants FRAME:FILE, got '" + s + "'"};
        o.screenshots.push_back({frame, s.substr(colon + 1)});
    }
    return {o, 0, ""};
}

}  // namespace ob
