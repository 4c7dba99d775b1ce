// The program's log. Three channels, as the game uses them:
//   Log::Info / Log::Warning  - the debug console (informational lines, often Korean);
//   Log::Error                - the error log;
//   Function::Log (frame/)    - development-only lines that a release build drops.
// Lines go to standard error as UTF-8, one per line, with a level tag. Tests may install a
// sink to capture lines; the sink is called on the logging thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ob {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogLine {
    LogLevel level;
    std::string_view channel;  // "console", "error", "dev" or a subsystem name
    std::string_view text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Debug(std::string_view text, std::string_view channel = "dev");
    static void Info(std::string_view text, std::string_view channel = "console");
    static void Warning(std::string_view text, std::string_view channel = "console");
    static void Error(std::string_view text, std::string_view channel = "error");

    // Lines below this level are not written to standard error (sinks still see every line).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

    // Adds a sink; returns an id for RemoveSink. Sinks see every line, whatever the level.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static const char* LevelName(LogLevel level);

private:
    static void Write(LogLevel level, std::string_view channel, std::string_view text);
};

}  // namespace ob
