/*
 * Formats log records into single text lines and writes them to standard error. Callers build the
 * fields first with Field() and then pass them to Write(), which adds the UTC time, the level and
 * the event name. The level threshold is atomic, so it can be tested without a lock.
 */
#include "ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ob {

namespace {
std::atomic<int> g_level{static_cast<int>(ServerLogLevel::Info)};
std::mutex g_writeMutex;

const char* Name(ServerLogLevel l) {
    switch (l) {
        case ServerLogLevel::Debug: return "debug";
        case ServerLogLevel::Info: return "info";
        case ServerLogLevel::Warn: return "warn";
        case ServerLogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void ServerLog::SetLevel(ServerLogLevel level) { g_level = static_cast<int>(level); }

bool ServerLog::Enabled(ServerLogLevel level) { return static_cast<int>(level) >= g_level.load(); }

void ServerLog::Write(ServerLogLevel level, std::string_view event, std::string_view fields) {
    if (!Enabled(level)) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part below a second, which to_time_t() does not carry.
    const long ms =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char ts[96];
    std::snprintf(ts, sizeof ts, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    std::string line;
    line.reserve(64 + event.size() + fields.size());
    line += "ts=";
    line += ts;
    line += " level=";
    line += Name(level);
    line += " event=";
    line += event;
    line += fields;
    line += '\n';
    // The line is complete by now, so the lock covers a single write and records of different
    // threads do not mix.
    std::lock_guard lock(g_writeMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// An empty value becomes "" so that the key still has one. The text say "hi" is written as "say
// \"hi\"", and a newline as \x0a, which keeps a record on one line. The key is written as it is.
void ServerLog::Field(std::string& out, std::string_view key, std::string_view value) {
    out += ' ';
    out += key;
    out += '=';
    bool quote = value.empty();
    for (char c : value) quote = quote || c == ' ' || c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20;
    if (!quote) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

void ServerLog::Field(std::string& out, std::string_view key, long long value) {
    Field(out, key, std::string_view(std::to_string(value)));
}

}  // namespace ob
