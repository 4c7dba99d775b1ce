// The analytics reporters on our event log service: readiness, the events and their parameters,
// the app-event log-ins, and batches sent to an endpoint (a small local HTTP receiver).
#include "services/AnalyticsReporter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsAppEvents.h"
#include "platform/services/AnalyticsEventLog.h"
#include "progression/QuestController.h"
#include "services/AnalyticsServices.h"
#include "services/AppEventsReporter.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the log as one JSON object per line. A file that does not exist yet gives an empty list,
// so callers may poll before the first event is written; a malformed line throws from the parser
// and fails the test.
std::vector<json> Events(const fs::path& log) {
    std::vector<json> out;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// Keeps the order of the log, so tests can index the result by time of logging.
std::vector<json> Named(const std::vector<json>& events, const std::string& name) {
    std::vector<json> out;
    for (const auto& e : events)
        if (e["name"] == name) out.push_back(e);
    return out;
}

// Collects log lines for as long as it lives. The sink is registered while id is initialised, so
// id must stay the last member: the mutex and the vector have to exist before the first line can
// arrive. The lock is there because lines may be logged from a worker thread.
struct LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    int id;
    LogCapture()
        : id(Log::AddSink([this](const LogLine& l) {
              std::lock_guard lock(mutex);
              lines.emplace_back(l.text);
          })) {}
    ~LogCapture() { Log::RemoveSink(id); }
    bool HasPrefix(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& l : lines)
            if (l.rfind(text, 0) == 0) return true;
        return false;
    }
};

// The readiness check completes on a worker thread, so waits give it real time.
bool Eventually(test::TestDriver& d, const std::function<bool()>& done) {
    return d.StepUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return done();
        },
        5000);
}

// Waits for both the ready flag and the open event in the file. Waiting for the flag alone could
// let a test read the log before that event is there.
bool ReadyAndOpened(test::TestDriver& d, const fs::path& log) {
    return Eventually(d, [&] {
        return AnalyticsReporter::Available() && !Named(Events(log), AnalyticsService::EventAppOpen).empty();
    });
}

// Both services write into one log inside the driver's data folder, so a test sees analytics
// events and app events in a single file. The reporter's static state is reset before and after
// each test, as it would otherwise carry over to the next.
struct ReporterFixture : ::testing::Test {
    test::TestDriver d;
    std::shared_ptr<AnalyticsEventLog> log;

    void SetUp() override {
        AnalyticsReporter::ResetForTests();
        log = std::make_shared<AnalyticsEventLog>(d.dataDir() / "Analytics", AnalyticsSettings{});
        AnalyticsServices::Use(log, std::make_shared<AnalyticsAppEvents>(log));
    }
    void TearDown() override {
        AnalyticsServices::Reset();
        AnalyticsReporter::ResetForTests();
    }
    // Returns only after the open event is logged, so tests that use it find one app-open event
    // ahead of their own.
    AnalyticsReporter* StartReporter() {
        auto* r = GameObject::Create("AnalyticsReporter")->AddComponent<AnalyticsReporter>();
        EXPECT_TRUE(ReadyAndOpened(d, log->LogPath()));
        return r;
    }
};

TEST_F(ReporterFixture, EventsBeforeReadinessAreDroppedThenTheOpenEventIsSent) {
    LogCapture capture;
    // The first event comes before any reporter exists, the later game end after one is created
    // but before the driver has taken a step. Both must be dropped, not queued, which is why
    // exactly one event is expected below.
    AnalyticsReporter::EventGameStart("3", "12101");
    auto* reporter = GameObject::Create("AnalyticsReporter")->AddComponent<AnalyticsReporter>();
    EXPECT_EQ(AnalyticsReporter::Instance(), reporter);
    AnalyticsReporter::EventGameEnd("3");
    ASSERT_TRUE(ReadyAndOpened(d, log->LogPath()));
    EXPECT_FALSE(capture.HasPrefix("GAME START")) << "an unavailable service writes no log line";
    const auto events = Events(log->LogPath());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], AnalyticsService::EventAppOpen);
    EXPECT_TRUE(events[0]["params"].empty());
    EXPECT_EQ(reporter->gameObject()->scene(), &d.engine().persistentScene());
}

TEST_F(ReporterFixture, GameStartAndEndCarryStageCharacterAndTime) {
    StartReporter();
    LogCapture capture;
    AnalyticsReporter::EventGameStart("7", "12104");
    AnalyticsReporter::EventGameStart("7", "12104");  // a retry is a second start
    AnalyticsReporter::EventGameEnd("7");
    EXPECT_TRUE(capture.HasPrefix("GAME START: 7 : 12104"));
    EXPECT_TRUE(capture.HasPrefix("GAME END"));
    const auto select = Named(Events(log->LogPath()), AnalyticsService::EventSelectContent);
    // Starts and ends share the select_content event name, so two starts and one end make three.
    ASSERT_EQ(select.size(), 3u);
    const json& start = select[0]["params"];
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0]["name"], "content_type");
    EXPECT_EQ(start[0]["value"], "7");
    EXPECT_EQ(start[1]["name"], "character");
    EXPECT_EQ(start[1]["value"], "12104");
    // The name content_type appears twice in a start event, first for the stage and then for the
    // time. The checks therefore go by position; a lookup by name would be ambiguous.
    EXPECT_EQ(start[2]["name"], "content_type");
    // The time comes from the clock, so only its length is compared: 19 characters, as in the
    // sample text.
    EXPECT_EQ(start[2]["value"].get<std::string>().size(), std::string("2026/03/14-03:04:05").size());
    const json& end = select[2]["params"];
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0]["value"], "7");
}

TEST_F(ReporterFixture, NewDayEventOnlyOnceTheServiceIsReady) {
    // Before readiness: the fresh daily record sends nothing.
    QuestController::Create();
    EXPECT_TRUE(Named(Events(log->LogPath()), AnalyticsService::EventAppOpen).empty());
    StartReporter();
    AnalyticsReporter::EventNewDateOpen();
    const auto opens = Named(Events(log->LogPath()), AnalyticsService::EventAppOpen);
    ASSERT_EQ(opens.size(), 2u);  // the ready open, then the new-day open
    ASSERT_EQ(opens[1]["params"].size(), 1u);
    // The new-day open carries a parameter, while the open sent on readiness has none, which tells
    // the two apart.
    EXPECT_EQ(opens[1]["params"][0]["name"], "content_type");
}

TEST(AnalyticsReporter, TimeTextsUseTwelveHourClock) {
    struct Case {
        DateTime time;
        const char* analytics;
        const char* appEvents;
    };
    // The cases cover the edges of the twelve-hour clock: 15 becomes 03, while both midnight and
    // noon are written as 12. The two reporters differ only in the separator between date and
    // time.
    const Case cases[] = {
        {DateTime(2026, 3, 14, 15, 4, 5), "2026/03/14-03:04:05", "2026/03/14_03:04:05"},
        {DateTime(2026, 12, 1, 0, 30, 0), "2026/12/01-12:30:00", "2026/12/01_12:30:00"},
        {DateTime(2026, 1, 2, 12, 0, 59), "2026/01/02-12:00:59", "2026/01/02_12:00:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsReporter::TimeText(c.time), c.analytics);
        EXPECT_EQ(AppEventsReporter::TimeText(c.time), c.appEvents);
    }
}

TEST(AnalyticsReporter, FailedCheckLeavesTheGameWithoutAnalytics) {
    // This test does not use the fixture, so it clears the static state itself before the driver
    // is made.
    AnalyticsReporter::ResetForTests();
    test::TestDriver d;
    // A folder that cannot be made: its parent is a plain file.
    { std::ofstream(d.dataDir() / "blocker") << "x"; }
    auto log = std::make_shared<AnalyticsEventLog>(d.dataDir() / "blocker" / "Analytics", AnalyticsSettings{});
    AnalyticsServices::Use(log, nullptr);
    LogCapture capture;
    GameObject::Create("AnalyticsReporter")->AddComponent<AnalyticsReporter>();
    // The wait is on the logged message, because Available is false before the check as well as
    // after a failed one and could not show that the check had finished.
    EXPECT_TRUE(Eventually(d, [&] { return capture.HasPrefix("Could not resolve all analytics dependencies"); }));
    EXPECT_FALSE(AnalyticsReporter::Available());
    AnalyticsReporter::EventGameStart("1", "12101");
    EXPECT_FALSE(capture.HasPrefix("GAME START"));
    AnalyticsServices::Reset();
}

TEST_F(ReporterFixture, ReturningFromTheBackgroundLogsInEachTime) {
    auto* app = GameObject::Create("AppEventsReporter")->AddComponent<AppEventsReporter>();
    d.Step(2);
    EXPECT_EQ(Named(Events(log->LogPath()), AnalyticsAppEvents::EventActivateApp).size(), 1u);
    app->OnApplicationPause(true);
    EXPECT_TRUE(Named(Events(log->LogPath()), "LogIn").empty()) << "going to the background sends nothing";
    app->OnApplicationPause(false);
    // A second resume with no pause in between still counts. Two resumes give two LogIn events,
    // and two activations on top of the one at start make three.
    app->OnApplicationPause(false);
    const auto events = Events(log->LogPath());
    const auto logIns = Named(events, "LogIn");
    ASSERT_EQ(logIns.size(), 2u);
    EXPECT_EQ(logIns[0]["source"], "appevents");
    EXPECT_EQ(logIns[0]["params"][0]["name"], "Time");
    EXPECT_EQ(Named(events, AnalyticsAppEvents::EventActivateApp).size(), 3u);
}

// ---- sending batches ----

// A one-route HTTP receiver on a loopback port: records every POST body, answers `status`.
class Receiver {
public:
    explicit Receiver(int status) : _status(status) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // No port was set, so bind let the system pick a free one. getsockname reads it back for
        // Url.
        socklen_t len = sizeof addr;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        ::listen(_socket, 8);
        // The thread starts once the socket is listening and the port is known, so a client may
        // connect as soon as the constructor returns.
        _thread = std::thread([this] { Serve(); });
    }
    ~Receiver() {
        // The flag is set before the shutdown, which on Linux wakes the blocked accept with an
        // error and lets Serve return. Without that wake-up the join would wait for another
        // connection.
        _stop = true;
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
    void SetStatus(int s) { _status = s; }
    // Hands out a copy made under the lock, so a test can walk through it while the thread goes on
    // recording.
    std::vector<std::string> Bodies() {
        std::lock_guard lock(_mutex);
        return _bodies;
    }

private:
    void Serve() {
        while (!_stop) {
            const int c = ::accept(_socket, nullptr, nullptr);
            if (c < 0) return;
            std::string data;
            char buf[4096];
            size_t bodyStart = std::string::npos, length = 0;
            // A request may arrive in any number of pieces, so data grows until the blank line has
            // been seen and the announced length has followed it. With 120 bytes of header and a
            // Content-Length of 50, reading stops at 170 bytes. Without that header the length
            // stays 0.
            while (true) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                data.append(buf, static_cast<size_t>(n));
                if (bodyStart == std::string::npos && (bodyStart = data.find("\r\n\r\n")) != std::string::npos) {
                    bodyStart += 4;
                    const auto at = data.find("Content-Length: ");
                    // 16 is the length of the text searched for, so the substring starts at the
                    // digits, and stoul stops at the line end.
                    if (at != std::string::npos) length = std::stoul(data.substr(at + 16));
                }
                if (bodyStart != std::string::npos && data.size() >= bodyStart + length) break;
            }
            if (bodyStart != std::string::npos) {
                std::lock_guard lock(_mutex);
                // The body is stored before the reply goes out, and whatever the status is. A
                // client that has its answer can thus rely on the body being in the list, and
                // refused posts are counted too.
                _bodies.push_back(data.substr(bodyStart, length));
            }
            const std::string reply =
                "HTTP/1.1 " + std::to_string(_status.load()) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int _socket = -1;
    int _port = 0;
    std::atomic<int> _status;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<std::string> _bodies;
    std::thread _thread;
};

// Turns the callback into a blocking call. The promise is captured by reference, which holds
// because the function does not return until the callback has set the value; if the callback were
// never run, this would wait forever.
AnalyticsDependencyStatus CheckNow(AnalyticsEventLog& log) {
    std::promise<AnalyticsDependencyStatus> done;
    log.CheckAndFixDependenciesAsync([&](AnalyticsDependencyStatus s) { done.set_value(s); });
    return done.get_future().get();
}

TEST(AnalyticsEventLog, SendsBatchesAndRemembersWhatWasDelivered) {
    const fs::path folder = test::MakeTempDir("ob-analytics");
    Receiver receiver(200);
    AnalyticsSettings settings;
    settings.endpoint = receiver.Url();
    settings.batchSize = 2;
    settings.flushIntervalSeconds = 60;
    {
        // The inner scope destroys this log before the next one opens the same folder, so what was
        // delivered can be known to the second log only from disk.
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        for (int i = 0; i < 5; ++i) log.LogEvent("select_content", {{"content_type", std::to_string(i)}});
        ASSERT_TRUE(log.Flush());
    }
    size_t events = 0;
    for (const auto& body : receiver.Bodies()) {
        const json batch = json::parse(body);
        EXPECT_LE(batch["events"].size(), 2u);
        // The counter runs on across batches, so the values must read 0 to 4 in order, with no
        // event repeated or missing. At two events per batch, that takes at least three posts.
        for (const auto& e : batch["events"]) EXPECT_EQ(e["params"][0]["value"], std::to_string(events++));
    }
    EXPECT_EQ(events, 5u);
    // A new run has nothing left to send.
    const size_t posts = receiver.Bodies().size();
    {
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        EXPECT_TRUE(log.Flush());
    }
    EXPECT_EQ(receiver.Bodies().size(), posts);
    fs::remove_all(folder);
}

TEST(AnalyticsEventLog, EventsKeptWhileTheEndpointFailsGoOutLater) {
    const fs::path folder = test::MakeTempDir("ob-analytics");
    Receiver receiver(500);
    AnalyticsSettings settings;
    settings.endpoint = receiver.Url();
    settings.batchSize = 10;
    {
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        log.LogEvent("app_open", {});
        log.LogEvent("select_content", {{"content_type", "2"}});
        // Every answer so far is a 500, so the flush must report failure and both events must
        // outlive this log object.
        EXPECT_FALSE(log.Flush());
    }
    receiver.SetStatus(200);
    // Counted after the first log is gone, so any further post comes from the second log, which is
    // answered with 200.
    const size_t failed = receiver.Bodies().size();
    {
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        EXPECT_TRUE(log.Flush());
    }
    const auto bodies = receiver.Bodies();
    ASSERT_GT(bodies.size(), failed);
    // Both events fit in one batch of ten, so the delivered post has to carry the pair saved by
    // the earlier log.
    EXPECT_EQ(json::parse(bodies.back())["events"].size(), 2u);
    fs::remove_all(folder);
}

TEST(AnalyticsEventLog, WithoutAnEndpointEventsStayLocal) {
    const fs::path folder = test::MakeTempDir("ob-analytics");
    AnalyticsEventLog log(folder, AnalyticsSettings{});
    ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
    // The newline must be escaped in the file. Written raw, it would split the event over two
    // lines and break the reader, which takes one object per line. The quote, the tab and the
    // non-ASCII letter must survive the round trip as well.
    log.LogEvent("name \"quoted\"\n", {{"k", "ä\t"}});
    EXPECT_FALSE(log.Flush(0.1));
    const auto events = Events(log.LogPath());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "name \"quoted\"\n");
    EXPECT_EQ(events[0]["params"][0]["value"], "ä\t");
    // With no endpoint nothing is delivered, so no record of sent events may appear.
    EXPECT_FALSE(fs::exists(folder / "events.sent"));
    fs::remove_all(folder);
}

// ---- the log's bound ----

std::string LastWarning(LogCapture& capture, const std::string& part) {
    // Searches from the newest line back and gives an empty string when nothing matches. The mutex
    // is not recursive, so a caller must not already hold it.
    std::lock_guard lock(capture.mutex);
    for (auto it = capture.lines.rbegin(); it != capture.lines.rend(); ++it)
        if (it->find(part) != std::string::npos) return *it;
    return {};
}

TEST(AnalyticsEventLog, AnUnsentLogIsCappedOldestFirst) {
    const fs::path folder = test::MakeTempDir("ob-analytics");
    AnalyticsSettings settings;
    settings.maxBytes = 4000;
    LogCapture capture;
    AnalyticsEventLog log(folder, settings);
    ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
    for (int i = 0; i < 200; ++i) {
        log.LogEvent("select_content", {{"content_type", std::to_string(i)}});
        // The size is checked after each event, so the bound has to hold all the way through and
        // not just at the end.
        ASSERT_LE(fs::file_size(log.LogPath()), 4000u) << i;
    }
    const auto events = Events(log.LogPath());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["params"][0]["value"], "199") << "the newest event is kept";
    EXPECT_NE(events.front()["params"][0]["value"], "0") << "the oldest ones went";
    // Kept events are whole and in order.
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_EQ(std::stoi(events[i]["params"][0]["value"].get<std::string>()),
                  std::stoi(events[i - 1]["params"][0]["value"].get<std::string>()) + 1);
    // A missing warning would fail here too: LastWarning would return an empty string, in which
    // the text cannot be found.
    EXPECT_NE(LastWarning(capture, "unsent events (oldest first)").find("dropped 0 sent"), std::string::npos);
    fs::remove_all(folder);
}

TEST(AnalyticsEventLog, SentEventsGoFirstAndTheUnsentStillGoOutOnce) {
    const fs::path folder = test::MakeTempDir("ob-analytics");
    Receiver receiver(200);
    AnalyticsSettings settings;
    settings.endpoint = receiver.Url();
    settings.batchSize = 100;
    settings.flushIntervalSeconds = 60;
    // The sent events have to stay in the file after the flush, since the size measured below is
    // taken as ten whole lines.
    settings.compactBytes = 1 << 30;
    {
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        // Three-digit values here and in the second run keep the lines alike in length, which the
        // bound worked out from the average line depends on.
        for (int i = 0; i < 10; ++i) log.LogEvent("select_content", {{"content_type", std::to_string(100 + i)}});
        ASSERT_TRUE(log.Flush());
    }
    const auto sentSize = static_cast<long long>(fs::file_size(folder / "events.jsonl"));
    const long long line = sentSize / 10;
    // A bound that the 17th event passes, with room for the seven unsent ones in its half.
    settings.maxBytes = sentSize + 6 * line + line / 2;
    const size_t posts = receiver.Bodies().size();
    LogCapture capture;
    {
        AnalyticsEventLog log(folder, settings);
        ASSERT_EQ(CheckNow(log), AnalyticsDependencyStatus::Available);
        for (int i = 0; i < 7; ++i) log.LogEvent("select_content", {{"content_type", std::to_string(200 + i)}});
        const std::string warning = LastWarning(capture, "unsent events (oldest first)");
        EXPECT_NE(warning.find("dropped 10 sent and 0 unsent"), std::string::npos) << warning;
        // The trim comes with the seventh new event, so that event too must be in the file
        // afterwards.
        EXPECT_EQ(Events(log.LogPath()).size(), 7u);
        ASSERT_TRUE(log.Flush());
    }
    const auto bodies = receiver.Bodies();
    // Seven events fit in one batch of a hundred, so exactly one more post is expected.
    ASSERT_EQ(bodies.size(), posts + 1);
    const json batch = json::parse(bodies.back());
    ASSERT_EQ(batch["events"].size(), 7u) << "none of the sent events again, none of the new lost";
    // Trimming moves the unsent events to the front of the file. Starting at 200 shows that the
    // record of what was delivered still matches the shortened log.
    EXPECT_EQ(batch["events"][0]["params"][0]["value"], "200");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ob
