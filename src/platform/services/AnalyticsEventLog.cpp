/*
 * Appends analytics events to a file as lines of JSON and, given an endpoint, posts them in
 * batches from one worker thread. Record writes a line under `_mutex` and wakes the worker once a
 * batch is waiting; Run checks the folder, then calls SendPending on each wake-up. `_sentOffset`
 * marks the first byte not yet delivered and is also kept in a small file, so a later run resumes
 * there. `_pending` tells the worker and Flush that there is work; it is not an exact count of
 * unsent lines.
 */
#include "platform/services/AnalyticsEventLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#ifndef __EMSCRIPTEN__
#include "platform/services/AnalyticsCurlSender.h"
#endif

namespace ob {

const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available: return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case AnalyticsDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "Unknown";
}

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

std::string UtcTimeText() {
    const DateTime now = DateTime::UtcNow();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second(),
                  static_cast<int>((now.Ticks() / TimeSpan::TicksPerMillisecond) % 1000));
    return buf;
}

}  // namespace

AnalyticsEventLog::AnalyticsEventLog(std::filesystem::path folder, AnalyticsSettings settings,
                                     std::unique_ptr<AnalyticsHttpSender> sender)
    : _folder(std::move(folder)), _settings(std::move(settings)), _sender(std::move(sender)) {
#ifndef __EMSCRIPTEN__
    // A sender passed in wins; with neither sender nor endpoint, events are only written to the
    // file.
    if (!_sender && !_settings.endpoint.empty()) _sender = std::make_unique<AnalyticsCurlSender>();
#endif
    // With 0, the worker's wake condition would always hold and SendPending would read no lines.
    if (_settings.batchSize < 1) _settings.batchSize = 1;
}

AnalyticsEventLog::~AnalyticsEventLog() {
    *_alive = false;
    {
        // The flag changes under the lock, so the worker cannot test it and then sleep through the
        // notification.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (!_worker.joinable()) return;
    // A thread cannot join itself, and this destructor runs on the worker when Run held the last
    // owner.
    if (_worker.get_id() == std::this_thread::get_id()) {
        _worker.detach();  // the worker let go of the last owner; it returns without touching us
    } else {
        _worker.join();
    }
}

// Line feeds inside texts are escaped, so an event is always a single line, which SendPending and
// CapLocked rely on. Parameter values are written as strings, and the optional number is left out
// when absent.
std::string AnalyticsEventLog::EventJson(std::string_view source, std::string_view name,
                                         const std::vector<AnalyticsParameter>& parameters, std::optional<double> value,
                                         const std::string& utcTime) {
    std::string out = "{\"time\":";
    AppendJsonString(out, utcTime);
    out += ",\"source\":";
    AppendJsonString(out, source);
    out += ",\"name\":";
    AppendJsonString(out, name);
    out += ",\"params\":[";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i) out += ',';
        out += "{\"name\":";
        AppendJsonString(out, parameters[i].name);
        out += ",\"value\":";
        AppendJsonString(out, parameters[i].value);
        out += '}';
    }
    out += ']';
    if (value) {
        std::ostringstream number;
        // The classic locale keeps the decimal point: 1.5 must not turn into 1,5, which would
        // break the JSON.
        number.imbue(std::locale::classic());
        number << *value;
        out += ",\"value\":" + number.str();
    }
    out += '}';
    return out;
}

AnalyticsDependencyStatus AnalyticsEventLog::Prepare() {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec) return AnalyticsDependencyStatus::UnavailableMissing;
    // Opening for append creates a missing log without touching an existing one, so its size can
    // be read below.
    std::ofstream probe(LogPath(), std::ios::app | std::ios::binary);
    if (!probe) return AnalyticsDependencyStatus::UnavailableOther;
    std::lock_guard lock(_mutex);
    _sentOffset = LoadSentOffset();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(LogPath(), ec));
    if (ec || _sentOffset > size) _sentOffset = 0;  // a log emptied or replaced behind our back
    // One stands for the whole backlog, however many lines it has; SendPending reads on until the
    // file has no more.
    if (_sentOffset < size) ++_pending;             // lines of an earlier run wait to be sent
    return AnalyticsDependencyStatus::Available;
}

void AnalyticsEventLog::CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the check runs now, and events stay in the log unsent.
    if (_checkedInline) return;
    _checkedInline = true;
    // With no sender, Run stops after the callback, and Flush returns false.
    _sender.reset();
    Run(std::move(done), weak_from_this(), _alive);
    return;
#endif
    std::lock_guard lock(_mutex);
    if (_worker.joinable()) return;  // one check per service
    std::weak_ptr<AnalyticsEventLog> self = weak_from_this();
    // The thread gets its own share of `_alive`, which it can still read after the object is gone.
    _worker = std::thread(
        [this, self, alive = _alive, done = std::move(done)]() mutable { Run(std::move(done), self, alive); });
}

// Runs the check, reports it through `done` on this same thread, then loops until stopped. At two
// points it may drop the last owner and so destroy the object; after each it reads only `alive`
// and locals before touching a member.
void AnalyticsEventLog::Run(std::function<void(AnalyticsDependencyStatus)> done,
                            const std::weak_ptr<AnalyticsEventLog>& self,
                            const std::shared_ptr<std::atomic<bool>>& alive) {
    const AnalyticsDependencyStatus status = Prepare();
    _ready = status == AnalyticsDependencyStatus::Available;
    const bool sending = _ready && _sender && !_settings.endpoint.empty();
    if (!sending) {
        std::lock_guard lock(_mutex);
        _pending = 0;
        _idle.notify_all();
    }
    {
        auto keep = self.lock();  // the callback may drop the last other owner
        if (done) done(status);
        // The callback may itself hold an owner, so it is released while `keep` still protects the
        // object.
        done = nullptr;
    }
    if (!*alive || !sending) return;
    std::unique_lock lock(_mutex);
    const auto interval = std::chrono::duration<double>(_settings.flushIntervalSeconds);
    while (!_stop) {
        // Wakes early for a stop, a flush or a full batch; otherwise the interval passes and a
        // partial batch is sent.
        _wake.wait_for(lock, interval, [&] { return _stop || _flushRequested || _pending >= _settings.batchSize; });
        if (_stop) break;
        _flushRequested = false;
        if (_pending == 0) {
            _idle.notify_all();
            continue;
        }
        // SendPending takes the mutex itself, and Record must be able to write while a post is
        // under way.
        lock.unlock();
        {
            // Holds the object through the send; it is let go before `alive` is tested below.
            auto keep = self.lock();
            SendPending();
        }
        if (!*alive) return;
        lock.lock();
        _idle.notify_all();
    }
}

// Posts batch after batch until no complete line is left or a post fails. A failure leaves the
// offset alone, so the same lines go out again next time, even if the server had received them but
// its reply was lost.
bool AnalyticsEventLog::SendPending() {
    while (true) {
        std::vector<std::string> lines;
        int64_t batchEnd = 0;
        int64_t droppedBefore = 0;
        {
            std::lock_guard lock(_mutex);
            // Compared again after the post to see how far the log's start moved: a batch ending
            // at 5000 with 3000 bytes cut meanwhile now ends at 2000.
            droppedBefore = _dropped;
            std::ifstream in(LogPath(), std::ios::binary);
            in.seekg(_sentOffset);
            std::string line;
            int64_t position = _sentOffset;
            while (static_cast<int>(lines.size()) < _settings.batchSize && std::getline(in, line)) {
                if (in.eof()) break;  // a line still being written has no line feed yet
                // The extra one is the line feed getline removes: lines of 120 and 80 bytes read
                // from 0 end the batch at 202.
                position += static_cast<int64_t>(line.size()) + 1;
                if (!line.empty()) lines.push_back(line);
            }
            batchEnd = position;
            if (lines.empty()) {
                _pending = 0;
                _lastSendFailed = false;
                return true;
            }
        }
        std::string body = "{\"events\":[";
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) body += ',';
            body += lines[i];
        }
        body += "]}";
        const AnalyticsHttpResult result = _sender->Post(_settings.endpoint, body, _settings.timeoutSeconds);
        // Taken again only now, so events may have been added to the log during the post.
        std::lock_guard lock(_mutex);
        if (!result.Ok()) {
            _lastSendFailed = true;
            Log::Warning("Analytics send failed: " +
                         (result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error));
            return true;
        }
        // The cap may have cut the log's start while the batch was out: offsets moved with it.
        _sentOffset = std::max<int64_t>(0, batchEnd - (_dropped - droppedBefore));
        std::error_code ec;
        // The log is emptied only if nothing was added past the batch, which the lock keeps true
        // until the truncation.
        const auto size = static_cast<int64_t>(std::filesystem::file_size(LogPath(), ec));
        if (!ec && _sentOffset >= size && size > _settings.compactBytes) {
            // Everything is delivered: start an empty log rather than let it grow for ever.
            std::ofstream(LogPath(), std::ios::trunc | std::ios::binary);
            _sentOffset = 0;
        }
        // Stored after each batch, so a run that ends midway need not resend the earlier ones.
        StoreSentOffset(_sentOffset);
    }
}

// Shortens a log that has outgrown `maxBytes`; the caller holds `_mutex`. With a bound of 1000, a
// size of 1010 and 300 bytes sent, those 300 go first, then whole lines until at most 500 of the
// other 710 remain.
void AnalyticsEventLog::CapLocked() {
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(LogPath(), ec));
    if (ec || size <= _settings.maxBytes) return;
    std::string text;
    {
        std::ifstream in(LogPath(), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    const auto lines = [&](std::size_t from, std::size_t to) {
        return static_cast<long long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                                 text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    };
    // Whole lines only: the sent ones first, then the oldest unsent until half the bound is left.
    std::size_t cut = std::min<std::size_t>(static_cast<std::size_t>(_sentOffset), text.size());
    const long long sentDropped = lines(0, cut);
    const std::size_t keep = static_cast<std::size_t>(std::max<long long>(_settings.maxBytes / 2, 0));
    std::size_t unsentFrom = cut;
    while (text.size() - cut > keep) {
        const std::size_t end = text.find('\n', cut);
        // What is left has no line feed, so it is an incomplete line and goes as a whole.
        if (end == std::string::npos) {
            cut = text.size();
            break;
        }
        cut = end + 1;
    }
    long long unsentDropped = lines(unsentFrom, cut);
    const auto temp = _folder / "events.jsonl.tmp";
    bool replaced = false;
    {
        // Written beside the log and renamed over it, so the old log stays whole until the copy is
        // complete.
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        out.write(text.data() + cut, static_cast<std::streamsize>(text.size() - cut));
        out.flush();
        replaced = static_cast<bool>(out);
    }
    if (replaced) {
        std::filesystem::rename(temp, LogPath(), ec);
        replaced = !ec;
    }
    if (!replaced) {
        // No room even for the shorter copy (a full disk): the log goes, the saves come first.
        std::filesystem::remove(temp, ec);
        std::ofstream(LogPath(), std::ios::trunc | std::ios::binary);
        unsentDropped += lines(cut, text.size());
        cut = text.size();
    }
    // A running total that lets SendPending correct the offset of a batch already being posted.
    _dropped += static_cast<int64_t>(cut);
    // The cut is never before the old offset, so whatever remains is unsent.
    _sentOffset = 0;
    StoreSentOffset(0);
    Log::Warning("Analytics event log over " + std::to_string(_settings.maxBytes) + " bytes: dropped " +
                 std::to_string(sentDropped) + " sent and " + std::to_string(unsentDropped) +
                 " unsent events (oldest first)");
}

// A missing, unreadable or negative offset counts as 0, which sends the log from its start.
int64_t AnalyticsEventLog::LoadSentOffset() const {
    std::ifstream in(_folder / "events.sent");
    long long offset = 0;
    if (in >> offset && offset >= 0) return offset;
    return 0;
}

// Goes through a temporary file, so a failed write leaves the previous offset in place; the cost
// is that some lines may be sent twice.
void AnalyticsEventLog::StoreSentOffset(int64_t offset) const {
    const auto path = _folder / "events.sent";
    const auto temp = _folder / "events.sent.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << offset << '\n';
        out.flush();
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
}

void AnalyticsEventLog::Record(std::string_view source, std::string_view name,
                               const std::vector<AnalyticsParameter>& parameters, std::optional<double> value) {
    const std::string line = EventJson(source, name, parameters, value, UtcTimeText()) + "\n";
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        std::error_code ec;
        // Repeated for each event because Record may run before Prepare has made the folder.
        std::filesystem::create_directories(_folder, ec);
        std::ofstream out(LogPath(), std::ios::app | std::ios::binary);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        // Forces the bytes out, so a write error shows in the test below and CapLocked measures
        // the new size.
        out.flush();
        if (!out) {
            Log::Warning("Analytics event could not be written to " + LogPath().string());
            return;
        }
        ++_pending;
        CapLocked();
        wake = _pending >= _settings.batchSize;
    }
    if (wake) _wake.notify_all();
}

void AnalyticsEventLog::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    Record("analytics", name, parameters);
}

// Asks the worker to send now and waits for the outcome. Returns false at once if nothing could
// send, and also on a failed post or when the time runs out with events pending.
bool AnalyticsEventLog::Flush(double waitSeconds) {
    std::unique_lock lock(_mutex);
    if (!_worker.joinable() || !_sender || _settings.endpoint.empty()) return false;
    _flushRequested = true;
    // Cleared so that an earlier failure does not end this wait.
    _lastSendFailed = false;
    _wake.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    // An empty count is not enough: the worker must also have picked up the request.
    _idle.wait_until(lock, deadline, [&] { return (_pending == 0 && !_flushRequested) || _lastSendFailed || _stop; });
    return _pending == 0 && !_lastSendFailed;
}

}  // namespace ob
