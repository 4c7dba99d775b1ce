/*
 * Runs a real server and checks what players in one room see of each other: events, entries,
 * departures and returns. Pair puts two clients in a room, and the tests then raise events and
 * pump both clients until their records hold the expected counts. Those counts add up over a whole
 * test, so a later step builds on the entries and events of earlier ones. The keep-alive tests cut
 * or replace a connection and check that the seat, the session token and the missed reliable
 * events survive it, but only within the grace window.
 */
#include <gtest/gtest.h>

#include "RawWsClient.h"
#include "TcpProxy.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

// Two connected players in one room, for the event tests.
struct Pair {
    // Held by reference, so the server has to be created before the Pair and outlive it.
    ServerProcess& server;
    TestPlayer a, b;
    // a takes its own settings so that a test can route it through a proxy while b connects
    // directly.
    explicit Pair(ServerProcess& s, const RealtimeSettings& aSettings) : server(s) {
        EXPECT_TRUE(a.Connect(aSettings, "anna"));
        EXPECT_TRUE(b.Connect(s.ClientSettings(), "ben"));
        // a goes first and creates the room, which b then finds.
        EXPECT_TRUE(a.JoinOrCreate());
        EXPECT_TRUE(b.JoinOrCreate());
        // From here on a has recorded one entry, ben's. Tests that let b come back therefore wait
        // for a count of 2.
        EXPECT_TRUE(Pump({&a.client}, [&] { return !a.rec.entered.empty(); }));
    }
    explicit Pair(ServerProcess& s) : Pair(s, s.ClientSettings()) {}
};

// Gives each i distinct content with all three value types, so a lost, repeated or swapped event
// shows up: Content(3) is 3, false, "3.5".
RealtimeValues Content(int i) { return {std::int32_t{i}, i % 2 == 0, std::to_string(i) + ".5"}; }

TEST(ServerEvents, ReachOthersOrAllInOrderWithTheirSender) {
    ServerProcess server;
    Pair p(server);
    constexpr int kCount = 60;
    // The whole batch is raised before anything is pumped, so order has to hold for events that
    // queue up together.
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(p.a.client.RaiseEvent(10, Content(i), Receivers::Others, true));
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client}, [&] { return p.b.rec.events.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(p.b.rec.events[i].code, 10);
        EXPECT_EQ(p.b.rec.events[i].sender, p.a.client.LocalPlayerNumber());
        EXPECT_EQ(p.b.rec.events[i].content, Content(i)) << i;
    }
    EXPECT_TRUE(p.a.rec.events.empty()) << "others means not the sender";

    // To all, including the sender; unreliable events arrive too on a healthy link.
    ASSERT_TRUE(p.b.client.RaiseEvent(1, {std::int32_t{7}}, Receivers::All, true));
    ASSERT_TRUE(p.b.client.RaiseEvent(2, {}, Receivers::Others, false));
    // a gets both events, since the first went to all and the second to the others. b gets just
    // its own event to all, which makes 61.
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client},
                     [&] { return p.a.rec.events.size() == 2 && p.b.rec.events.size() == kCount + 1; }));
    EXPECT_EQ(p.a.rec.events[0].code, 1);
    EXPECT_EQ(p.a.rec.events[0].sender, p.b.client.LocalPlayerNumber());
    EXPECT_EQ(p.a.rec.events[1].code, 2);
    EXPECT_TRUE(p.a.rec.events[1].content.empty());
    // The last event b holds is the one with code 1, so its own unreliable event did not come back
    // to it.
    EXPECT_EQ(p.b.rec.events.back().code, 1);
    EXPECT_EQ(p.b.rec.events.back().sender, p.b.client.LocalPlayerNumber());
}

TEST(ServerEvents, RoomMatesHearOfEntriesAndDepartures) {
    ServerProcess server;
    Pair p(server);
    ASSERT_EQ(p.a.rec.entered.size(), 1u);
    EXPECT_EQ(p.a.rec.entered[0].nickname, "ben");
    EXPECT_TRUE(p.b.rec.entered.empty()) << "the newcomer learns who is inside from the join, not a notice";

    ASSERT_TRUE(p.b.client.LeaveRoom());
    // Waits for both sides, the notice to a and the confirmation to b, because b can join again
    // only after it has left.
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client}, [&] { return p.a.rec.left.size() == 1 && p.b.rec.leftRoom == 1; }));
    EXPECT_EQ(p.a.rec.left[0].nickname, "ben");
    EXPECT_FALSE(p.a.rec.leftDropped[0]);
    // The client's own player list must shrink as well, not just the notice arrive.
    EXPECT_TRUE(p.a.client.OtherPlayers().empty());

    ASSERT_TRUE(p.b.JoinOrCreate());
    // The second entry: ben's first one, from Pair, is still in the record.
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.entered.size() == 2; }));
    p.b.client.Disconnect();
    ASSERT_TRUE(
        Pump({&p.a.client, &p.b.client}, [&] { return p.a.rec.left.size() == 2 && p.b.rec.disconnected == 1; }));
    EXPECT_FALSE(p.a.rec.leftDropped[1]) << "a deliberate disconnect frees the seat at once";
    EXPECT_EQ(p.b.rec.cause, RealtimeDisconnectCause::ClientRequest);
    // The refusal comes from the call itself, without a round trip to the server.
    EXPECT_FALSE(p.b.client.Reconnect()) << "nothing to take back after a deliberate disconnect";
}

// Reliable sequence numbers count per seat: a new room on the same connection starts again
// from 1, and its events must not be taken for ones already seen in the last room.
TEST(ServerEvents, ANewRoomOnTheSameConnectionGetsEveryEvent) {
    ServerProcess server;
    Pair p(server);
    // Brings the numbering in b's first seat up to 5.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(p.a.client.RaiseEvent(4, Content(i), Receivers::Others, true));
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client}, [&] { return p.b.rec.events.size() == 5; }));
    ASSERT_TRUE(p.b.client.LeaveRoom());
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client}, [&] { return p.b.rec.leftRoom == 1 && p.a.rec.left.size() == 1; }));
    ASSERT_TRUE(p.b.JoinOrCreate());
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.entered.size() == 2; }));
    // These three are numbered 1 to 3 in the new seat. A client that still remembered 5 from the
    // old room would take them for repeats, and the count would stay at 5 instead of reaching 8.
    for (int i = 5; i < 8; ++i) ASSERT_TRUE(p.a.client.RaiseEvent(4, Content(i), Receivers::Others, true));
    ASSERT_TRUE(Pump(
        {&p.a.client, &p.b.client}, [&] { return p.b.rec.events.size() == 8; }, 2000))
        << "got " << p.b.rec.events.size();
    EXPECT_EQ(p.b.rec.events.back().content, Content(7));
    // The condition is never true, so this just keeps both clients running for a while; the result
    // is ignored because running out of time is the expected end.
    Pump(
        {&p.a.client, &p.b.client}, [] { return false; }, 300);  // an acknowledgement would be refused if wrong
    EXPECT_TRUE(p.b.rec.errors.empty());

    // The new seat belongs to the same session: its token takes it over from another connection.
    RawWsClient other;
    ASSERT_TRUE(other.Connect(server.Port()));
    std::vector<std::uint8_t> hello;
    // A hello with a token asks for an existing session. The nickname stays empty and the last
    // seen number is 0.
    EncodeHello(hello, "orbit-test", "1.0", "", p.b.client.SessionToken(), 0);
    other.Send(hello);
    auto welcome = other.NextOf(ServerOp::Welcome);
    ASSERT_TRUE(welcome.has_value());
    EXPECT_TRUE(welcome->resumed);
    EXPECT_EQ(welcome->token, p.b.client.SessionToken());
    EXPECT_TRUE(other.NextOf(ServerOp::JoinedRoom).has_value());
}

TEST(ServerKeepAlive, SilentPeerIsDroppedAndMayRejoinWithTheMissedEvents) {
    // The order of the times matters: silence is noticed after 1000 ms, and the seat is then held
    // for another 2500 ms. The waits below are chosen around these two values.
    ServerProcess server({{"idleTimeoutMs", 1000}, {"graceMs", 2500}});
    // Only a goes through the proxy, so freezing it silences a and leaves b's link untouched.
    TcpProxy proxy(server.Port());
    RealtimeSettings viaProxy = server.ClientSettings();
    viaProxy.port = proxy.Port();
    viaProxy.idleTimeoutMs = 20000;  // the server notices first
    Pair p(server, viaProxy);
    const int aNumber = p.a.client.LocalPlayerNumber();

    // A few events A has seen and acknowledged, then A's link goes dead.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.b.client.RaiseEvent(5, Content(i), Receivers::Others, true));
    // Waits for delivery before the freeze, so that these three are not among the missed events.
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.events.size() == 3; }));
    // The link goes silent without being closed, so the server has to find out by its idle
    // time-out rather than by a closed socket.
    proxy.SetFrozen(true);
    ASSERT_TRUE(Pump(
        {&p.b.client}, [&] { return p.b.rec.left.size() == 1; }, 4000))
        << "server dropped the silent peer";
    EXPECT_TRUE(p.b.rec.leftDropped[0]);
    EXPECT_EQ(p.b.rec.left[0].number, aNumber);

    // Events raised while A is away wait for it.
    for (int i = 3; i < 8; ++i) ASSERT_TRUE(p.b.client.RaiseEvent(5, Content(i), Receivers::Others, true));
    ASSERT_TRUE(p.b.client.RaiseEvent(6, {}, Receivers::Others, false));  // unreliable: not kept
    // Cut first, then thawed: the other way round, the old connection could carry traffic again
    // for a moment.
    proxy.CutAll();
    proxy.SetFrozen(false);
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.disconnected == 1; }));
    EXPECT_EQ(p.a.rec.cause, RealtimeDisconnectCause::ConnectionLost);
    // Kept for two later checks, that the token survives the return and that the log does not
    // contain it.
    const std::string token = p.a.client.SessionToken();
    ASSERT_FALSE(token.empty());
    // Has to happen within the 2500 ms grace window that began when the server dropped a.
    ASSERT_TRUE(p.a.client.Reconnect());
    // 3 events seen before the freeze and 5 missed ones make 8. The unreliable event would make it
    // 9 if it had been kept.
    ASSERT_TRUE(Pump({&p.a.client, &p.b.client}, [&] { return p.a.rec.joined == 2 && p.a.rec.events.size() == 8; }))
        << "joined " << p.a.rec.joined << " times, " << p.a.rec.events.size() << " events, " << p.b.rec.events.size()
        << " at the mate, disconnects " << p.a.rec.disconnected;
    EXPECT_EQ(p.a.client.LocalPlayerNumber(), aNumber) << "the same seat";
    EXPECT_EQ(p.a.client.SessionToken(), token);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.a.rec.events[i].content, Content(i)) << "in order, none twice: " << i;
    // b was told that a left, so the return is announced as an entry with the old number. It is
    // the first entry b records, since b joined after a.
    ASSERT_TRUE(Pump({&p.b.client}, [&] { return p.b.rec.entered.size() == 1; }));
    EXPECT_EQ(p.b.rec.entered[0].number, aNumber);

    // Live again: events flow both ways.
    ASSERT_TRUE(p.a.client.RaiseEvent(9, {std::int32_t{1}}, Receivers::Others, true));
    ASSERT_TRUE(Pump({&p.b.client}, [&] { return !p.b.rec.events.empty(); }));

    // Dropped again, and back only after the grace window: the seat is gone.
    proxy.SetFrozen(true);
    ASSERT_TRUE(Pump(
        {&p.b.client}, [&] { return p.b.rec.left.size() == 2; }, 4000));
    // 3000 ms against a window of 2500, counted from the drop that b has just seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // past the grace window
    proxy.CutAll();
    proxy.SetFrozen(false);
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.disconnected == 2; }));
    // Succeeds because the attempt can start; the server's refusal arrives later, as a third
    // disconnect after the two cuts.
    ASSERT_TRUE(p.a.client.Reconnect());
    ASSERT_TRUE(Pump({&p.a.client}, [&] { return p.a.rec.disconnected == 3; }));
    EXPECT_EQ(p.a.rec.cause, RealtimeDisconnectCause::Refused);
    EXPECT_NE(p.a.rec.disconnectText.find("SessionExpired"), std::string::npos) << p.a.rec.disconnectText;
    // Still the first join and the one successful return.
    EXPECT_EQ(p.a.rec.joined, 2);

    // The token never reaches the log whole.
    EXPECT_EQ(server.Log().find(token), std::string::npos);
    EXPECT_NE(server.Log().find("keep-alive time-out"), std::string::npos);
}

// A client that notices a dead link before the server does comes back while its old
// connection is still open there: the new one takes the seat over, the old one is closed, and
// the room mate sees no departure.
TEST(ServerKeepAlive, RejoinWhileTheOldConnectionIsOpenTakesTheSeatOver) {
    // No short idle time-out here, so the old connection is still open when the new one arrives.
    ServerProcess server;
    TestPlayer mate;
    ASSERT_TRUE(mate.Connect(server.ClientSettings(), "mate"));
    ASSERT_TRUE(mate.JoinOrCreate("takeover"));

    RawWsClient old;
    ASSERT_TRUE(old.Connect(server.Port()));
    std::vector<std::uint8_t> f;
    EncodeHello(f, "orbit-test", "1.0", "wanderer", "", 0);
    old.Send(f);
    auto welcome = old.NextOf(ServerOp::Welcome);
    ASSERT_TRUE(welcome.has_value());
    // The mate's room is the only one on this server, so a random join leads there.
    EncodeOp(f, ClientOp::JoinRandom);
    old.Send(f);
    auto joined = old.NextOf(ServerOp::JoinedRoom);
    ASSERT_TRUE(joined.has_value());
    ASSERT_TRUE(Pump({&mate.client}, [&] { return mate.rec.entered.size() == 1; }));
    ASSERT_TRUE(mate.client.RaiseEvent(3, {std::int32_t{1}}, Receivers::Others, true));
    // Its sequence number is needed below to tell the server how far this client has read.
    auto first = old.NextOf(ServerOp::Event);
    ASSERT_TRUE(first.has_value());
    // Raised but not read on the old connection, which makes it the event the new connection must
    // receive again.
    ASSERT_TRUE(mate.client.RaiseEvent(3, {std::int32_t{2}}, Receivers::Others, true));

    RawWsClient fresh;
    ASSERT_TRUE(fresh.Connect(server.Port()));
    // The token names the session and first->seq the last event seen. The server therefore resends
    // from the second event on, and the first does not come twice.
    EncodeHello(f, "orbit-test", "1.0", "", welcome->token, first->seq);
    fresh.Send(f);
    auto resumed = fresh.NextOf(ServerOp::Welcome);
    ASSERT_TRUE(resumed.has_value());
    EXPECT_TRUE(resumed->resumed);
    auto room = fresh.NextOf(ServerOp::JoinedRoom);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->yourNumber, joined->yourNumber);
    EXPECT_EQ(room->roomName, "takeover");
    auto missed = fresh.NextOf(ServerOp::Event);
    ASSERT_TRUE(missed.has_value()) << "the event after the acknowledged one is sent again";
    EXPECT_EQ(missed->values, RealtimeValues{std::int32_t{2}});
    std::optional<ServerMessage> reason;
    // The second event may stand before the error in the old connection's stream, so other
    // messages are skipped. The loop also ends when Next returns nothing, which the check below
    // reports.
    while ((reason = old.Next()) && reason->op != ServerOp::Error) {
    }
    ASSERT_TRUE(reason.has_value()) << "the old connection is told why it is closed";
    EXPECT_EQ(reason->error, RealtimeError::TakenOver);
    // 0 because the error answers no request of the old connection.
    EXPECT_EQ(reason->requestOp, 0);
    EXPECT_TRUE(old.WaitClosed()) << "the old connection is closed";

    ASSERT_TRUE(mate.client.RaiseEvent(3, {std::int32_t{3}}, Receivers::Others, true));
    // After the resent event the new connection simply goes on receiving, now as the holder of the
    // seat.
    auto live = fresh.NextOf(ServerOp::Event);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->values, RealtimeValues{std::int32_t{3}});
    Pump(
        {&mate.client}, [] { return false; }, 200);  // give a wrong notice time to arrive
    EXPECT_TRUE(mate.rec.left.empty()) << "a takeover is not a departure";

    // A made-up token gets nothing.
    RawWsClient stranger;
    ASSERT_TRUE(stranger.Connect(server.Port()));
    // A token the server never gave out gets the same answer as one whose session has run out, so
    // the reply does not tell the two apart.
    EncodeHello(f, "orbit-test", "1.0", "", std::string(64, 'a'), 0);
    stranger.Send(f);
    auto refused = stranger.NextOf(ServerOp::Error);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, RealtimeError::SessionExpired);
    EXPECT_TRUE(stranger.WaitClosed());
}

}  // namespace
}  // namespace ob::test
