// orbit-server's structured log: one line per record on standard error,
// `ts=... level=... event=... key=value ...`, values quoted when they hold spaces. Thread-safe.
// Secrets never reach it whole: tokens go through SessionToken::Redact first.
#pragma once

#include <string>
#include <string_view>

namespace ob {

enum class ServerLogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

class ServerLog {
public:
    static void SetLevel(ServerLogLevel level);
    static bool Enabled(ServerLogLevel level);
    // `fields` is a ready run of key=value pairs built with Field().
    static void Write(ServerLogLevel level, std::string_view event, std::string_view fields = {});
    // Appends ` key=value` to `out`, quoting and escaping the value when needed.
    static void Field(std::string& out, std::string_view key, std::string_view value);
    static void Field(std::string& out, std::string_view key, long long value);
};

}  // namespace ob
