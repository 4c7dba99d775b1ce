/*
 * Checks the server as a game client meets it: refused and failed connections, the health and
 * metrics pages, shutdown, the thread callbacks run on, and settings that stop the start. Tests
 * that need a running server start their own, so counters begin at zero and no room is left over
 * from another test. Results reach the listener only while the client is pumped, so the tests pump
 * until a condition holds and then look at what was recorded.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "TestPlayer.h"

namespace ob::test {
namespace {

TEST(ServerService, WrongApplicationOrVersionIsRefusedWithAReason) {
    ServerProcess server;
    struct Case {
        std::string appId, version, expectInText;
    };
    // Each row is wrong in one field only, measured against the "orbit-test", "1.0" and "1.1" that
    // ServerProcess writes. The last row has an accepted version, so its refusal must come from
    // the application name.
    const Case cases[] = {
        {"orbit-test", "0.9", "not accepted"},
        {"orbit-test", "", "not accepted"},
        {"other-game", "1.0", "unknown application"},
    };
    for (const Case& c : cases) {
        TestPlayer p;
        RealtimeSettings s = server.ClientSettings(c.version);
        s.appId = c.appId;
        EXPECT_FALSE(p.Connect(s, "x")) << c.appId << " " << c.version;
        // The refusal has to come instead of the welcome, not after it.
        EXPECT_EQ(p.rec.connected, 0);
        EXPECT_EQ(p.rec.cause, RealtimeDisconnectCause::Refused);
        EXPECT_NE(p.rec.disconnectText.find(c.expectInText), std::string::npos) << p.rec.disconnectText;
    }
    TestPlayer ok;
    EXPECT_TRUE(ok.Connect(server.ClientSettings("1.1"), "x")) << "every listed version is accepted";
}

TEST(ServerService, UnreachableServerEndsTheAttemptWithConnectFailed) {
    std::uint16_t port;
    {
        // A port that was free a moment ago and has no listener now.
        boost::asio::io_context io;
        // Port 0 makes the kernel choose. The acceptor closes at the end of this block, which
        // leaves the number without a listener.
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    TestPlayer p;
    RealtimeSettings s;
    s.port = port;
    s.appId = "orbit-test";
    s.appVersion = "1.0";
    EXPECT_FALSE(p.Connect(s, "x"));
    // Exactly one callback: a failed attempt must not be reported twice.
    EXPECT_EQ(p.rec.disconnected, 1);
    EXPECT_EQ(p.rec.cause, RealtimeDisconnectCause::ConnectFailed);
    EXPECT_FALSE(p.client.IsConnected());
    EXPECT_FALSE(p.client.JoinRandomRoom()) << "nothing can be sent without a connection";
}

TEST(ServerService, HealthAndMetricsPages) {
    ServerProcess server;
    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(server.ClientSettings(), "a"));
    ASSERT_TRUE(b.Connect(server.ClientSettings(), "b"));
    ASSERT_TRUE(a.JoinOrCreate());
    ASSERT_TRUE(b.JoinOrCreate());
    ASSERT_TRUE(a.client.RaiseEvent(1, {}, Receivers::All, true));
    // Both deliveries are awaited before the pages are read. One event to everyone in a room of
    // two counts as two relayed, the sender's own copy included.
    ASSERT_TRUE(Pump({&a.client, &b.client}, [&] { return a.rec.events.size() == 1 && b.rec.events.size() == 1; }));

    const std::string health = server.HttpGet("/health");
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(health.rfind("200\n{\"status\":\"ok\"", 0), 0u) << health;
    const std::string metrics = server.HttpGet("/metrics");
    EXPECT_EQ(metrics.rfind("200\n", 0), 0u);
    // The line break closes each number: "orbit_connections 2\n" would not match a count of 20.
    for (const char* line : {"orbit_connections 2\n", "orbit_rooms 1\n", "orbit_events_relayed_total 2\n",
                             "orbit_events_dropped_total 0\n", "# TYPE orbit_errors_total counter\n"})
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
    EXPECT_EQ(server.HttpGet("/nothing").rfind("404\n", 0), 0u);
}

TEST(ServerService, SigtermTellsClientsAndExitsCleanly) {
    ServerProcess server;
    TestPlayer a;
    ASSERT_TRUE(a.Connect(server.ClientSettings(), "a"));
    ASSERT_TRUE(a.JoinOrCreate());
    // Zero means that the server ended by itself within the time-out; a death by signal or a
    // forced kill would give -1.
    EXPECT_EQ(server.Terminate(), 0);
    // The process is gone by now, so the reason must come from what it sent before it exited.
    ASSERT_TRUE(Pump({&a.client}, [&] { return a.rec.disconnected == 1; }));
    EXPECT_EQ(a.rec.cause, RealtimeDisconnectCause::ServerShutdown);
    EXPECT_NE(a.rec.disconnectText.find("shutting down"), std::string::npos) << a.rec.disconnectText;
}

// The game calls Dispatch once per frame; nothing may reach the listener in between or on
// another thread.
TEST(ServerService, CallbacksArriveOnlyFromDispatchOnTheCallingThread) {
    ServerProcess server;
    // Notes the thread of each welcome and event, then hands the call to the base class so that
    // its records are still kept.
    struct ThreadListener : RecordingListener {
        std::vector<std::thread::id> threads;
        void OnConnectedToMaster() override {
            threads.push_back(std::this_thread::get_id());
            RecordingListener::OnConnectedToMaster();
        }
        void OnEvent(std::uint8_t code, const RealtimeValues& content, int sender) override {
            threads.push_back(std::this_thread::get_id());
            RecordingListener::OnEvent(code, content, sender);
        }
    };
    RealtimeWebSocketClient client;
    ThreadListener rec;
    client.SetListener(&rec);
    ASSERT_TRUE(client.Connect(server.ClientSettings()));
    EXPECT_FALSE(client.Connect(server.ClientSettings())) << "one attempt at a time";
    // Long enough for the welcome to arrive over loopback, so a count of zero shows that it is
    // being held back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(rec.connected, 0) << "the welcome waits for Dispatch";
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(Pump({&client}, [&] { return rec.connected == 1; }));
    EXPECT_TRUE(client.IsConnected());

    ASSERT_TRUE(client.JoinRandomOrCreateRoom("solo", 2));
    ASSERT_TRUE(Pump({&client}, [&] { return client.InRoom(); }));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.RaiseEvent(4, {std::int32_t{i}}, Receivers::All, true));
    // The same pause for events: all five come back to their sender, and none may show before the
    // next Pump.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(rec.events.empty());
    ASSERT_TRUE(Pump({&client}, [&] { return rec.events.size() == 5; }));
    for (const auto& id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ServerService, BadSettingsStopStartWithAMessage) {
    // The child exits before it writes its port file, and Start turns that into a runtime_error.
    // One row has a known key with a bad value, the other an unknown key.
    EXPECT_THROW(ServerProcess(nlohmann::json{{"maxFrameBytes", 1}}), std::runtime_error);
    EXPECT_THROW(ServerProcess(nlohmann::json{{"noSuchKey", 1}}), std::runtime_error);
}

}  // namespace
}  // namespace ob::test
