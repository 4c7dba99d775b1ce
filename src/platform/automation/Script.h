// The script mode: a plain text file of commands, one a line, run between frames against the
// running game through the same input path a player uses (the engine's ScriptedInput).
//
//   tap PATH             taps the object at PATH (it must be active and reachable)
//   tap-text TEXT        taps the one interactable control showing TEXT (in the current language)
//   wait SECONDS         lets SECONDS of game time pass
//   wait-until PATH      waits until PATH is active and a tap reaches it (fails after a time-out)
//   key NAME             presses a key: back, enter, space, backspace, tab, delete, left, right,
//                        up, down, home, end, a..z, 0..9, f1..f12
//   text STRING          types STRING into the focused input field
//   screenshot FILE      a PNG of the frame just run
//   dump FILE            the state dump as JSON
//   clock ISO-TIME       sets the wall clock to that local time (2026-12-24T23:59:30)
//   advance-clock SECS   moves the wall clock by SECS seconds
//   # ...                a comment (blank lines are skipped too)
//
// A failing line stops the run; the failure names the line's number and text.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Input.h"

namespace ob {

class Engine;

struct ScriptCommand {
    enum class Kind { Tap, TapText, Wait, WaitUntil, Key, Text, Screenshot, Dump, Clock, AdvanceClock };
    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line in the file
    std::string source;  // the line as written (trimmed)
    std::string arg;     // path, text or file
    double seconds = 0;
    KeyCode key = KeyCode::None;
    DateTime time;
};

struct Script {
    std::vector<ScriptCommand> commands;

    // The whole text checked up front: nullopt and `error` naming the first bad line.
    static std::optional<Script> Parse(const std::string& text, std::string& error);
    static std::optional<Script> Load(const std::filesystem::path& file, std::string& error);
    // "back", "left", "a", "f1", ... (any case); KeyCode::None when unknown.
    static KeyCode KeyNamed(const std::string& name);
};

class ScriptRunner {
public:
    // What the run needs from its host: a PNG of the frame just run and the state dump, each
    // written to a file (false and `error` when that failed).
    struct Host {
        std::function<bool(const std::filesystem::path&, std::string& error)> screenshot;
        std::function<bool(const std::filesystem::path&, std::string& error)> dump;
    };
    struct Options {
        double waitUntilSeconds = 20;  // game time a wait-until may take
    };

    ScriptRunner(Engine& engine, Script script, Host host)
        : ScriptRunner(engine, std::move(script), std::move(host), Options{}) {}
    ScriptRunner(Engine& engine, Script script, Host host, Options options);

    // Call once between frames: runs the lines that are due and queues their input for the next
    // frames. False once the script has ended (done or failed).
    bool Tick();
    bool done() const { return !failed() && _next >= _script.commands.size() && _waitFrames == 0 && !_waiting; }
    bool failed() const { return !_failure.empty(); }
    // "line 3 (tap Canvas/Nope): no object at this path"
    const std::string& failure() const { return _failure; }
    // The line being run or waited on (0 before the first / after the last).
    int currentLine() const;

private:
    // Runs one command; false when it must wait for frames to pass.
    bool Run(const ScriptCommand& c);
    // A wait or wait-until in progress: true once over; false while waiting or failed.
    bool CheckWait(const ScriptCommand& c);
    bool Fail(const ScriptCommand& c, const std::string& why);

    Engine& _engine;
    Script _script;
    Host _host;
    Options _options;
    size_t _next = 0;
    int _waitFrames = 0;    // frames the last input needs before the next line
    bool _waiting = false;  // a wait or wait-until in progress
    double _waitStart = 0;
    std::string _failure;
};

}  // namespace ob
