/*
 * Sends each log line to the registered sinks and then, if its level reaches the minimum, to
 * stderr. The level helpers all go through Write, which holds one mutex throughout, so lines from
 * several threads do not mix. All state sits in a single LogState.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace ob {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    // Atomic because the level is set and read without taking the mutex.
    std::atomic<int> minimum{static_cast<int>(LogLevel::Info)};
};

LogState& State() {
    // Built on first use, so logging already works during the initialisation of other static
    // objects.
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warn";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "?";
}

void Log::Debug(std::string_view text, std::string_view channel) { Write(LogLevel::Debug, channel, text); }
void Log::Info(std::string_view text, std::string_view channel) { Write(LogLevel::Info, channel, text); }
void Log::Warning(std::string_view text, std::string_view channel) { Write(LogLevel::Warning, channel, text); }
void Log::Error(std::string_view text, std::string_view channel) { Write(LogLevel::Error, channel, text); }

void Log::SetMinimumLevel(LogLevel level) { State().minimum = static_cast<int>(level); }
LogLevel Log::MinimumLevel() { return static_cast<LogLevel>(State().minimum.load()); }

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are handed out in rising order and not reused after removal, so an old id cannot remove
    // a newer sink.
    const int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id changes nothing. Because of the lock, no other thread is still inside the sink
    // once this returns.
    std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::Write(LogLevel level, std::string_view channel, std::string_view text) {
    auto& s = State();
    const LogLine line{level, channel, text};
    std::lock_guard lock(s.mutex);
    // Sinks get every line, even those below the minimum level. They run under the mutex, which is
    // not recursive, so a sink must not log, add or remove sinks.
    for (auto& [id, sink] : s.sinks) sink(line);
    if (static_cast<int>(level) < s.minimum.load()) return;

    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: 12345 ms gives 345.
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
    // The views need not end in a zero byte, so their lengths are passed explicitly.
    std::fprintf(stderr, "%s.%03d %-5s [%.*s] %.*s\n", stamp, ms, LevelName(level), static_cast<int>(channel.size()),
                 channel.data(), static_cast<int>(text.size()), text.data());
}

}  // namespace ob
