// Limits that keep one misbehaving or unlucky client from costing the server or its other
// players: backlog bytes, rejoin replay, connections without a hello, refusal logs, bad
// acknowledgements, seats that expire, takeovers and client texts in the log.
#include <gtest/gtest.h>

#include <regex>

#include "RawWsClient.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lifts the request limits far above what these tests send, so a burst of events meets the limit
// under test and not the request rate.
const nlohmann::json kFastRequests = {{"requestsPerSecond", 100000}, {"requestBurst", 100000}};

// Takes the base by value, so kFastRequests itself stays unchanged from test to test. A key
// present in both gets the value from more; a nested object would be replaced whole, not merged.
nlohmann::json With(nlohmann::json base, const nlohmann::json& more) {
    for (const auto& item : more.items()) base[item.key()] = item.value();
    return base;
}

// A raw client past its hello, in a room of its own making.
struct RawSeat {
    // The test decides itself when this client reads and what it acknowledges, which lets it play
    // a receiver that reads but stays silent.
    RawWsClient ws;
    // Comes from the Welcome and is sent in a second hello to take the seat back. Stays empty if
    // no Welcome arrived.
    std::string token;
    std::uint8_t number = 0;
};

// Checks with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. After a failure the caller still gets a seat object, with an empty token or number 0.
std::unique_ptr<RawSeat> RawInRoom(ServerProcess& s, const std::string& room) {
    auto raw = std::make_unique<RawSeat>();
    EXPECT_TRUE(raw->ws.Connect(s.Port()));
    Bytes f;
    EncodeHello(f, "orbit-test", "1.0", "raw", "", 0);
    raw->ws.Send(f);
    auto welcome = raw->ws.NextOf(ServerOp::Welcome);
    EXPECT_TRUE(welcome.has_value());
    if (welcome) raw->token = welcome->token;
    // Two places: the raw client takes one and the test's sender the other. Once JoinRaw has run
    // the room is full, so a later JoinRaw cannot land in it.
    EncodeRoomRequest(f, ClientOp::CreateRoom, room, 2);
    raw->ws.Send(f);
    auto joined = raw->ws.NextOf(ServerOp::JoinedRoom);
    EXPECT_TRUE(joined.has_value());
    if (joined) raw->number = joined->yourNumber;
    return raw;
}

// A real client that joins the raw client's room (the only open one).
bool JoinRaw(TestPlayer& p, ServerProcess& s, RawSeat& raw) {
    if (!p.Connect(s.ClientSettings(), "sender")) return false;
    if (!p.client.JoinRandomRoom()) return false;
    // Waits for both sides. Taking PlayerEntered off the raw link here means the sender is known
    // to be seated before the test raises its first event.
    return Pump({&p.client}, [&] { return p.rec.joined == 1; }) && raw.ws.NextOf(ServerOp::PlayerEntered).has_value();
}

// The text has to stay under the 4000 maxTextBytes that the tests using it set. Text alone makes
// ten of these 38000 bytes, the figure the first backlog check uses.
const RealtimeValues kBig = {std::string(3800, 'x')};  // about 3.8 kB on the wire

// The limit of 65536 bytes is picked to fall between two loads: the first ten events (about 38 kB)
// fit, while the later twenty (about 76 kB) do not.
TEST(ServerLimits, BacklogIsBoundedByBytesAndGivenBackWhenAcknowledged) {
    ServerProcess server(With(kFastRequests, {{"maxTextBytes", 4000}, {"maxBacklogBytes", 65536}}));
    auto raw = RawInRoom(server, "backlog");
    TestPlayer sender;
    ASSERT_TRUE(JoinRaw(sender, server, *raw));

    // Ten events read but not acknowledged are held; the acknowledgement gives their memory back.
    std::uint32_t last = 0;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(sender.client.RaiseEvent(4, kBig, Receivers::Others, true));
    for (int i = 0; i < 10; ++i) {
        auto ev = raw->ws.NextOf(ServerOp::Event);
        ASSERT_TRUE(ev.has_value()) << i;
        last = ev->seq;
    }
    EXPECT_GE(server.Metric("orbit_backlog_bytes"), 38000);
    Bytes ack;
    // One acknowledgement carrying the tenth event's number has to release all ten. If it covered
    // just the event it names, about 34 kB would stay held and the wait below would time out.
    EncodeAck(ack, last);
    raw->ws.Send(ack);
    ASSERT_TRUE(Pump(
        {&sender.client}, [&] { return server.Metric("orbit_backlog_bytes") < 4096; }, 3000))
        << server.Metric("orbit_backlog_bytes");

    // Past its bytes (far below the count limit) the silent receiver is sent away; the sender stays.
    for (int i = 0; i < 20 && !raw->ws.Closed(); ++i)
        ASSERT_TRUE(sender.client.RaiseEvent(4, kBig, Receivers::Others, true));
    // By text alone 17 events come to 64600 bytes and the 18th to 68400, past 65536, so the loop's
    // 20 events are enough to bring the overflow about.
    auto m = raw->ws.NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->error, RealtimeError::BacklogOverflow);
    EXPECT_TRUE(raw->ws.WaitClosed());
    ASSERT_TRUE(Pump({&sender.client}, [&] { return !sender.rec.left.empty(); }));
    EXPECT_EQ(sender.rec.disconnected, 0);
    // The gauge must fall again with the receiver gone. A backlog kept for the closed link would
    // still show here as tens of kilobytes.
    EXPECT_LT(server.Metric("orbit_backlog_bytes"), 4096);
}

TEST(ServerLimits, BacklogsTogetherHaveAServerWideCap) {
    // Each client may hold 1 MiB, far more than one receives here, so an overflow in this test can
    // come from the shared 100000 bytes alone.
    ServerProcess server(
        With(kFastRequests, {{"maxTextBytes", 4000}, {"maxBacklogBytes", 1 << 20}, {"maxBacklogTotalBytes", 100000}}));
    auto quiet = RawInRoom(server, "first");
    TestPlayer a;
    ASSERT_TRUE(JoinRaw(a, server, *quiet));
    // Made after the first room has filled up. With both rooms open at once, JoinRandomRoom could
    // seat either sender in the wrong one.
    auto greedy = RawInRoom(server, "second");
    TestPlayer b;
    ASSERT_TRUE(JoinRaw(b, server, *greedy));

    for (int i = 0; i < 15; ++i) ASSERT_TRUE(a.client.RaiseEvent(4, kBig, Receivers::Others, true));  // 57 kB held
    // Reading does not release anything. No acknowledgement is sent, so these 57 kB go on counting
    // towards the total.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(quiet->ws.NextOf(ServerOp::Event).has_value());
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(b.client.RaiseEvent(4, kBig, Receivers::Others, true));  // would pass 100 kB
    // Counting text alone, 57000 held bytes plus 11 more events make 98800, and the 12th makes
    // 102600. The cost falls on the receiver whose backlog was growing at that moment, not on the
    // one that already held the most.
    auto m = greedy->ws.NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->error, RealtimeError::BacklogOverflow);
    EXPECT_LE(server.Metric("orbit_backlog_bytes"), 100000);

    // The first room is untouched.
    ASSERT_TRUE(a.client.RaiseEvent(5, {std::int32_t{1}}, Receivers::Others, true));
    auto ev = quiet->ws.NextOf(ServerOp::Event);
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->code, 5);
}

TEST(ServerLimits, RejoinWithMoreMissedThanTheSendQueueHoldsGetsThemAll) {
    // 400 events of 3800 bytes are about 1.52 MB, so a backlog limit of 4 MiB keeps them all, also
    // while they are replayed and not acknowledged. The long grace window keeps the seat waiting
    // while the sender works through its loop.
    ServerProcess server(
        With(kFastRequests,
             {{"maxTextBytes", 4000}, {"maxBacklogBytes", 4 << 20}, {"graceMs", 20000}, {"idleTimeoutMs", 20000}}));
    auto raw = RawInRoom(server, "replay");
    TestPlayer sender;
    ASSERT_TRUE(JoinRaw(sender, server, *raw));
    // Copied out first, because raw.reset() below destroys the RawSeat that holds them.
    const std::string token = raw->token;
    const std::uint8_t number = raw->number;
    raw.reset();  // the link drops without a goodbye: the seat waits
    ASSERT_TRUE(Pump({&sender.client}, [&] { return sender.rec.left.size() == 1; }));
    ASSERT_TRUE(sender.rec.leftDropped[0]);

    constexpr int kMissed = 400;  // about 1.5 MB, above the 1 MB send queue
    for (int i = 0; i < kMissed; ++i) {
        RealtimeValues v = kBig;
        // The index travels behind the text, so the replay can be checked for gaps and order and
        // not just for its length.
        v.push_back(std::int32_t{i});
        ASSERT_TRUE(sender.client.RaiseEvent(4, v, Receivers::Others, true));
    }
    ASSERT_TRUE(sender.client.RaiseEvent(9, {}, Receivers::All, true));  // its echo: all of them have arrived
    ASSERT_TRUE(Pump(
        {&sender.client}, [&] { return !sender.rec.events.empty(); }, 10000));

    RawWsClient back;
    ASSERT_TRUE(back.Connect(server.Port()));
    Bytes f;
    EncodeHello(f, "orbit-test", "1.0", "", token, 0);
    back.Send(f);
    auto welcome = back.NextOf(ServerOp::Welcome);
    ASSERT_TRUE(welcome.has_value());
    EXPECT_TRUE(welcome->resumed);
    auto room = back.NextOf(ServerOp::JoinedRoom);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->yourNumber, number);
    for (int i = 0; i < kMissed; ++i) {
        auto ev = back.NextOf(ServerOp::Event, 5000);
        ASSERT_TRUE(ev.has_value()) << "missed event " << i << " never came";
        ASSERT_EQ(ev->values.size(), 2u);
        ASSERT_EQ(ev->values[1], RealtimeValue{std::int32_t{i}}) << "in order";
        // The seat's numbers run on without a gap across the drop: missed event 0 carries 1 and
        // event 399 carries 400. The code 9 event then has 401 and the live one 402, which is
        // kMissed + 2 below.
        EXPECT_EQ(ev->seq, static_cast<std::uint32_t>(i + 1));
    }
    auto echo = back.NextOf(ServerOp::Event);
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->code, 9);

    // Live again: a new event comes after the replayed ones.
    ASSERT_TRUE(sender.client.RaiseEvent(7, {}, Receivers::Others, true));
    auto live = back.NextOf(ServerOp::Event);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->code, 7);
    EXPECT_EQ(live->seq, static_cast<std::uint32_t>(kMissed + 2));
    EXPECT_FALSE(back.Closed());
}

TEST(ServerLimits, SilentSocketsNeitherCountAsPlayersNorPileUpPerAddress) {
    // Four waiting sockets are allowed beside a maximum of three players, so the test would fail
    // if sockets without a hello took up player places.
    ServerProcess server({{"maxConnections", 3}, {"maxPendingPerAddress", 4}, {"helloTimeoutMs", 5000}});
    // Another host opens ten sockets and never says hello: four are let in, the rest closed.
    std::vector<std::unique_ptr<RawWsClient>> silent;
    int upgraded = 0;
    for (int i = 0; i < 10; ++i) {
        // Kept in the vector so that the sockets stay open; a client destroyed in the loop would
        // give its waiting place back.
        silent.push_back(std::make_unique<RawWsClient>());
        upgraded += silent.back()->Connect(server.Port(), 1500, "127.0.0.2") ? 1 : 0;
    }
    EXPECT_EQ(upgraded, 4);
    EXPECT_EQ(server.Metric("orbit_connections_refused_total"), 6);

    // Real players from here are not locked out by them, up to the maximum.
    TestPlayer players[3];
    for (auto& p : players) ASSERT_TRUE(p.Connect(server.ClientSettings(), "player"));
    TestPlayer extra;
    EXPECT_FALSE(extra.Connect(server.ClientSettings(), "extra"));
    EXPECT_EQ(extra.rec.cause, RealtimeDisconnectCause::Refused);
    EXPECT_NE(extra.rec.disconnectText.find("ServerFull"), std::string::npos) << extra.rec.disconnectText;
    EXPECT_EQ(server.Metric("orbit_players"), 3);

    // A player who leaves frees a place.
    players[0].client.Disconnect();
    // Waits until the server itself counts two players. Connecting sooner could meet a server that
    // still counts three and be refused.
    ASSERT_TRUE(Pump({&players[0].client}, [&] { return server.Metric("orbit_players") == 2; }));
    TestPlayer late;
    EXPECT_TRUE(late.Connect(server.ClientSettings(), "late"));
}

TEST(ServerLimits, DefaultMaximumStaysBelowTheDescriptorLimit) {
    constexpr int kDescriptors = 96;
    // The settings are empty, so the maximum has to come out of the server's own default under a
    // limit of 96 descriptors.
    ServerProcess server(nlohmann::json::object(), kDescriptors);
    // Players arrive one by one until the server says it is full; none waits unanswered.
    std::vector<std::unique_ptr<RawWsClient>> players;
    int welcomed = 0, full = 0;
    // Ends at the first refusal. The bound of 106 tries is above the descriptor limit, so a server
    // that never says it is full cannot keep the loop running.
    for (int i = 0; i < kDescriptors + 10 && full == 0; ++i) {
        auto c = std::make_unique<RawWsClient>();
        ASSERT_TRUE(c->Connect(server.Port(), 2000)) << "player " << i << " was left hanging";
        Bytes f;
        EncodeHello(f, "orbit-test", "1.0", "p", "", 0);
        c->Send(f);
        auto m = c->Next(2000);
        ASSERT_TRUE(m.has_value()) << "player " << i << " got no answer";
        if (m->op == ServerOp::Welcome) {
            ++welcomed;
            // Holds the connection open, so each welcomed player goes on using a descriptor.
            players.push_back(std::move(c));
        } else {
            ASSERT_EQ(m->op, ServerOp::Error);
            EXPECT_EQ(m->error, RealtimeError::ServerFull);
            ++full;
        }
    }
    EXPECT_EQ(full, 1);
    // Accepts 33 to 95 players: more than a third of the descriptors is put to use, yet fewer
    // players than descriptors are let in.
    EXPECT_GT(welcomed, kDescriptors / 3);
    EXPECT_LT(welcomed, kDescriptors);
    // This request needs a descriptor of its own at a moment when the server is full of players,
    // so some must have been kept back.
    const std::string health = server.HttpGet("/health");
    EXPECT_EQ(health.substr(0, 3), "200") << "the server still answers";
}

TEST(ServerLimits, RepeatedRefusalsAreSummedUpInTheLog) {
    ServerProcess server;
    auto raw = RawInRoom(server, "noisy");
    Bytes bad = {static_cast<std::uint8_t>(ClientOp::RaiseEvent), 1, 0, 1, 1, 7, 0};  // unknown value tag
    constexpr int kBad = 100;
    for (int i = 0; i < kBad; ++i) raw->ws.Send(bad);
    for (int i = 0; i < kBad; ++i) {
        auto m = raw->ws.NextOf(ServerOp::Error);
        ASSERT_TRUE(m.has_value()) << "every refusal is still answered: " << i;
        EXPECT_EQ(m->error, RealtimeError::BadValues);
    }
    Bytes bye;
    EncodeOp(bye, ClientOp::Bye);
    raw->ws.Send(bye);
    EXPECT_TRUE(raw->ws.WaitClosed());
    // The log is read from outside the server, so it gets a moment to write the summary after the
    // link has closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string log = server.Log();
    std::size_t lines = 0;
    for (std::size_t at = log.find("event=refused "); at != std::string::npos; at = log.find("event=refused ", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 10u);
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(log, summary, std::regex("event=refusals_not_logged .*count=([0-9]+)"))) << log;
    // Logged and summed-up refusals must add up to all that were sent: with 10 lines written, the
    // count has to be 90. The search reads the first summary line, so the sum also relies on one
    // line covering the rest.
    EXPECT_EQ(static_cast<std::size_t>(std::stoul(summary[1])) + lines, static_cast<std::size_t>(kBad));
}

TEST(ServerLimits, AcknowledgementBeyondTheLastSequenceSentIsRefused) {
    ServerProcess server;
    auto raw = RawInRoom(server, "acks");
    TestPlayer sender;
    ASSERT_TRUE(JoinRaw(sender, server, *raw));
    ASSERT_TRUE(sender.client.RaiseEvent(1, {}, Receivers::Others, true));
    auto ev = raw->ws.NextOf(ServerOp::Event);
    ASSERT_TRUE(ev.has_value());
    // Tries both ends of the bad range: the number just after the last one sent, and the largest a
    // 32-bit field can hold.
    for (std::uint32_t seq : {ev->seq + 1, 0xFFFFFFFFu}) {
        Bytes ack;
        EncodeAck(ack, seq);
        raw->ws.Send(ack);
        auto m = raw->ws.NextOf(ServerOp::Error);
        ASSERT_TRUE(m.has_value()) << seq;
        EXPECT_EQ(m->error, RealtimeError::BadSequence) << seq;
        EXPECT_EQ(m->requestOp, static_cast<std::uint8_t>(ClientOp::Ack));
    }
    Bytes ack;
    EncodeAck(ack, ev->seq);  // the real one is fine
    raw->ws.Send(ack);
    ASSERT_TRUE(sender.client.RaiseEvent(2, {}, Receivers::Others, true));
    // Next takes whatever message comes first. An error for the acknowledgement would turn up here
    // ahead of the event.
    auto next = raw->ws.Next();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->op, ServerOp::Event) << "no error for a valid acknowledgement";
}

TEST(ServerLimits, RoomMateHearsWhenADroppedSeatsGraceWindowEnds) {
    // A window of 600 ms lets the seat run out within the 3 s wait below.
    ServerProcess server(nlohmann::json{{"graceMs", 600}});
    auto raw = RawInRoom(server, "grace");
    TestPlayer mate;
    ASSERT_TRUE(JoinRaw(mate, server, *raw));
    const std::uint8_t number = raw->number;
    raw.reset();
    ASSERT_TRUE(Pump({&mate.client}, [&] { return mate.rec.left.size() == 1; }));
    EXPECT_TRUE(mate.rec.leftDropped[0]) << "first the drop";
    ASSERT_TRUE(Pump(
        {&mate.client}, [&] { return mate.rec.left.size() == 2; }, 3000))
        << "then the end of the wait";
    // The same seat is reported twice: first as dropped, while it may still come back, then as
    // gone for good.
    EXPECT_FALSE(mate.rec.leftDropped[1]);
    EXPECT_EQ(mate.rec.left[1].number, number);
    EXPECT_TRUE(mate.client.OtherPlayers().empty());
}

TEST(ServerLimits, OverlongClientTextsAreCutInTheLogAndTheAnswer) {
    ServerProcess server;
    RawWsClient c;
    ASSERT_TRUE(c.Connect(server.Port()));
    const std::string version(3900, 'v');
    Bytes f;
    EncodeHello(f, "orbit-test", version, "n", "", 0);
    c.Send(f);
    auto m = c.NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->error, RealtimeError::WrongVersion);
    EXPECT_LT(m->text.size(), 300u) << m->text;
    // The answer still tells how long the text was, so its sender can see what was wrong without
    // getting it all back.
    EXPECT_NE(m->text.find("3900 bytes"), std::string::npos) << m->text;
    EXPECT_TRUE(c.WaitClosed());
    const std::string log = server.Log();
    EXPECT_NE(log.find("hello_refused"), std::string::npos);
    // A shortened piece of the version may be in the log; a run of 200 of its characters may not.
    EXPECT_EQ(log.find(std::string(200, 'v')), std::string::npos) << "the version is not logged whole";
}

}  // namespace
}  // namespace ob::test
