/*
 * Turns script text into checked commands and runs them against the engine between frames. Parse
 * rejects the whole script at the first bad line, so a parsed script has its seconds, keys and
 * times already converted. ScriptRunner::Tick takes the commands in order: Run carries one out and
 * returns false when frames must pass, and later Ticks count those frames down or repeat CheckWait
 * before going on. Failures go through Fail, which stores the message and moves the position to
 * the end, so later Ticks do nothing.
 */
#include "platform/automation/Script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/automation/UiControls.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/WallClock.h"

namespace ob {
namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The whole string must be used up: "1.5" passes, while "1.5s" leaves end before the string's end
// and fails. strtod also accepts "inf" and "nan", which isfinite turns away.
bool ParseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

KeyCode Script::KeyNamed(const std::string& name) {
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"back", KeyCode::Escape},   {"escape", KeyCode::Escape}, {"enter", KeyCode::Return},
        {"return", KeyCode::Return}, {"space", KeyCode::Space},   {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},       {"delete", KeyCode::Delete}, {"left", KeyCode::Left},
        {"right", KeyCode::Right},   {"up", KeyCode::Up},         {"down", KeyCode::Down},
        {"home", KeyCode::Home},     {"end", KeyCode::End},
    };
    const std::string n = Lower(name);
    for (const auto& [text, key] : kNames)
        if (n == text) return key;
    // Letters, digits and function keys are found by their distance from A, Alpha0 and F1, so "c"
    // gives A + 2. This needs the enum values of each group to be consecutive.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    // A lone "f" has already been returned as a letter. "f12" reads as 12 and gives F1 + 11; "f13"
    // is out of range and "f1x" stops before the terminator, so both end as None.
    if (n.size() >= 2 && n[0] == 'f') {
        char* end = nullptr;
        const long f = std::strtol(n.c_str() + 1, &end, 10);
        if (*end == '\0' && f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (f - 1));
    }
    return KeyCode::None;
}

std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
    static const std::pair<const char*, ScriptCommand::Kind> kCommands[] = {
        {"tap", ScriptCommand::Kind::Tap},
        {"tap-text", ScriptCommand::Kind::TapText},
        {"wait", ScriptCommand::Kind::Wait},
        {"wait-until", ScriptCommand::Kind::WaitUntil},
        {"key", ScriptCommand::Kind::Key},
        {"text", ScriptCommand::Kind::Text},
        {"screenshot", ScriptCommand::Kind::Screenshot},
        {"dump", ScriptCommand::Kind::Dump},
        {"clock", ScriptCommand::Kind::Clock},
        {"advance-clock", ScriptCommand::Kind::AdvanceClock},
    };
    Script script;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Fills the caller's error and yields nullopt, so each check below can reject the line in
        // one return statement.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + " (" + line + "): " + why;
            return std::nullopt;
        };
        size_t space = 0;
        while (space < line.size() && !std::isspace(static_cast<unsigned char>(line[space]))) ++space;
        const std::string word = line.substr(0, space);
        // The argument is the rest of the line: paths and texts may hold spaces.
        const std::string arg = Trim(line.substr(space));
        ScriptCommand c;
        c.line = number;
        c.source = line;
        c.arg = arg;
        bool known = false;
        for (const auto& [name, kind] : kCommands)
            if (word == name) {
                c.kind = kind;
                known = true;
            }
        if (!known) return bad("unknown command '" + word + "'");
        if (arg.empty()) return bad("'" + word + "' needs an argument");
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                if (!ParseSeconds(arg, c.seconds) || c.seconds < 0) return bad("wait wants seconds (0 or more)");
                break;
            case ScriptCommand::Kind::AdvanceClock:
                // Unlike wait, a negative number passes here and reaches WallClock::Advance as a
                // negative span.
                if (!ParseSeconds(arg, c.seconds)) return bad("advance-clock wants seconds");
                break;
            case ScriptCommand::Kind::Key:
                c.key = KeyNamed(arg);
                if (c.key == KeyCode::None) return bad("unknown key '" + arg + "'");
                break;
            case ScriptCommand::Kind::Clock: {
                auto t = WallClock::ParseIso(arg);
                if (!t) return bad("clock wants a local time like 2026-12-24T23:59:30");
                c.time = *t;
                break;
            }
            default: break;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

ScriptRunner::ScriptRunner(Engine& engine, Script script, Host host, Options options)
    : _engine(engine), _script(std::move(script)), _host(std::move(host)), _options(options) {}

// Tick moves _next past a command before running it, so while its frames or its wait are pending,
// the command in progress is at _next - 1.
int ScriptRunner::currentLine() const {
    const size_t at = _waitFrames > 0 || _waiting ? _next - 1 : _next;
    return at < _script.commands.size() ? _script.commands[at].line : 0;
}

// Clears both kinds of wait and leaves no command to run. The stored message is what failed()
// tests, and the constant false lets Run and CheckWait end with a single return.
bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    _failure = "line " + std::to_string(c.line) + " (" + c.source + "): " + why;
    _waiting = false;
    _waitFrames = 0;
    _next = _script.commands.size();
    return false;
}

bool ScriptRunner::Tick() {
    if (failed()) return false;
    // After a tap sets 2, the next Tick lowers it to 1 and returns; the one after that reaches 0
    // and goes on to the following command in the same call.
    if (_waitFrames > 0 && --_waitFrames > 0) return true;
    // CheckWait returns false both while waiting and when it has just timed out, so failed()
    // decides whether the caller should keep ticking.
    if (_waiting && !CheckWait(_script.commands[_next - 1])) return !failed();
    // Commands that need no frames run one after another within a single Tick. If the last command
    // has to wait, Run's false keeps the result true until that wait is over.
    while (_next < _script.commands.size()) {
        const ScriptCommand& c = _script.commands[_next++];
        if (!Run(c)) return !failed();
    }
    return false;
}

bool ScriptRunner::CheckWait(const ScriptCommand& c) {
    const double waited = _engine.clock().time() - _waitStart;
    bool over;
    if (c.kind == ScriptCommand::Kind::Wait) {
        // The tolerance absorbs rounding in the clock difference: a 1 s wait measured as
        // 0.9999999999 s is over now instead of one frame later.
        over = waited >= c.seconds - 1e-9;
    } else {
        // Looked up again on each check, so an object created or removed during the wait is
        // noticed. The time limit counts only while the object is not reachable, so one that
        // becomes reachable at the last check still succeeds.
        GameObject* o = GameObject::Find(c.arg);
        over = o && _engine.ScreenPointOf(*o).has_value();
        if (!over && waited >= _options.waitUntilSeconds) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", _options.waitUntilSeconds);
            return Fail(c,
                        std::string(o ? "the object did not become active and reachable" : "no object at this path") +
                            " within " + limit + " s of game time");
        }
    }
    _waiting = !over;
    return over;
}

bool ScriptRunner::Run(const ScriptCommand& c) {
    ScriptedInput& input = _engine.scripted();
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
            switch (input.TapPath(c.arg)) {
                case ScriptedInput::TapResult::Missing: return Fail(c, "no object at this path");
                case ScriptedInput::TapResult::Unreachable:
                    return Fail(c, "the object is inactive or covered: a tap does not reach it");
                case ScriptedInput::TapResult::Queued: break;
            }
            _waitFrames = 2;  // down, then up
            return false;

        case ScriptCommand::Kind::TapText: {
            std::string why;
            GameObject* o = FindControlByText(_engine, c.arg, why);
            if (!o) return Fail(c, why);
            auto point = _engine.ScreenPointOf(*o);
            if (!point) return Fail(c, "a tap does not reach " + o->Path());
            input.QueueTap(*point);
            _waitFrames = 2;
            return false;
        }

        case ScriptCommand::Kind::Key:
            input.QueueKeyPress(c.key);
            _waitFrames = 2;
            return false;

        case ScriptCommand::Kind::Text:
            if (!FocusedInputField(_engine)) return Fail(c, "no input field has the focus (tap one first)");
            input.QueueText(c.arg);
            _waitFrames = 1;
            return false;

        case ScriptCommand::Kind::Wait:
        // Checked at once, so a wait of 0 or an object that is already reachable lets the next
        // command run in the same Tick. Otherwise CheckWait sets _waiting, and later Ticks measure
        // from _waitStart.
        case ScriptCommand::Kind::WaitUntil: _waitStart = _engine.clock().time(); return CheckWait(c);

        case ScriptCommand::Kind::Screenshot:
        case ScriptCommand::Kind::Dump: {
            const bool shot = c.kind == ScriptCommand::Kind::Screenshot;
            const auto& write = shot ? _host.screenshot : _host.dump;
            // A host may leave either function empty; calling an empty std::function would throw,
            // so the script fails at this line instead.
            if (!write) return Fail(c, std::string("this run cannot take ") + (shot ? "screenshots" : "dumps"));
            std::string error;
            if (!write(c.arg, error)) return Fail(c, error.empty() ? "cannot write " + c.arg : error);
            return true;
        }

        case ScriptCommand::Kind::Clock: WallClock::Set(c.time); return true;

        case ScriptCommand::Kind::AdvanceClock: WallClock::Advance(TimeSpan::FromSeconds(c.seconds)); return true;
    }
    return true;
}

}  // namespace ob
