/*
 * Runs a real server process, sends it bad, excessive or missing input from a raw client, and
 * checks the error code, the connection's fate and the log. In the first two tests a HealthyRoom
 * is set up before the abuse and probed after it, so damage that spreads beyond the offender shows
 * as a lost or extra event. Refused frames after a hello leave the connection open, while
 * flooding, not reading, an enormous frame or a missing hello end it. Each test starts its own
 * server with limits chosen to make the tested one trip.
 */
#include <gtest/gtest.h>

#include "RawWsClient.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A healthy room next to the misbehaving client: after each abuse its events must still flow.
struct HealthyRoom {
    TestPlayer a, b;
    // Probe events raised so far. b should have received exactly this many, so the number doubles
    // as the expected count and as the content of the latest event.
    int sent = 0;
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    explicit HealthyRoom(ServerProcess& s) {
        EXPECT_TRUE(a.Connect(s.ClientSettings(), "calm-a"));
        EXPECT_TRUE(b.Connect(s.ClientSettings(), "calm-b"));
        EXPECT_TRUE(a.client.CreateRoom("calm", 2));
        // b joins at random, so the room must exist before it asks.
        EXPECT_TRUE(Pump({&a.client}, [&] { return a.rec.joined == 1; }));
        EXPECT_TRUE(b.client.JoinRandomRoom());
        EXPECT_TRUE(Pump({&a.client, &b.client}, [&] { return b.rec.joined == 1; }));
        EXPECT_EQ(b.client.RoomName(), "calm");
        EXPECT_TRUE(a.client.SetRoomOpen(false));  // nobody else wanders in
        // Waits until the closing has come back to a, so that a later random join cannot still
        // find the room open.
        EXPECT_TRUE(Pump({&a.client}, [&] { return !a.rec.openChanges.empty(); }));
    }
    // A failed ASSERT in here ends only this helper; the calling test goes on.
    void ExpectStillWorks() {
        ++sent;
        ASSERT_TRUE(a.client.RaiseEvent(3, {std::int32_t{sent}}, Receivers::Others, true));
        // The comparison is exact on purpose: a stray event from another room would push the count
        // past sent instead of passing unnoticed.
        ASSERT_TRUE(Pump({&a.client, &b.client}, [&] { return static_cast<int>(b.rec.events.size()) == sent; }));
        EXPECT_EQ(b.rec.events.back().content, RealtimeValues{std::int32_t{sent}});
        EXPECT_TRUE(a.rec.disconnected == 0 && b.rec.disconnected == 0);
        EXPECT_TRUE(a.rec.left.empty()) << "nobody left the healthy room";
    }
};

// A raw client that has said hello and sits in a room of its own.
std::unique_ptr<RawWsClient> RawInRoom(ServerProcess& s, const std::string& room) {
    auto raw = std::make_unique<RawWsClient>();
    EXPECT_TRUE(raw->Connect(s.Port()));
    EXPECT_TRUE(raw->Hello("orbit-test", "1.0", "raw"));
    Bytes f;
    EncodeRoomRequest(f, ClientOp::CreateRoom, room, 2);
    raw->Send(f);
    // Waiting for the join means that the caller's next frame is judged as coming from inside a
    // room.
    EXPECT_TRUE(raw->NextOf(ServerOp::JoinedRoom).has_value());
    return raw;
}

// Builds a reliable event with code 1 around raw value bytes. The bytes are not checked here,
// which lets a case carry a wrong tag, count or length.
Bytes Event(std::initializer_list<std::uint8_t> valueBytes) {
    Bytes f = {static_cast<std::uint8_t>(ClientOp::RaiseEvent), 1, 0, 1};
    for (std::uint8_t b : valueBytes) f.push_back(b);
    return f;
}

TEST(ServerBadInput, RefusedFramesGetACodeAndNeverTouchAnotherRoom) {
    // Limits low enough to break by hand: 9 bools exceed 8 values, and a text of 17 bytes exceeds
    // 16.
    ServerProcess server({{"maxFrameBytes", 1024}, {"maxValues", 8}, {"maxTextBytes", 16}});
    HealthyRoom calm(server);
    auto raw = RawInRoom(server, "noisy");

    struct Case {
        const char* what;
        Bytes frame;
        RealtimeError expected;
    };
    Bytes oversized = Event({1, 3});
    // 2000 bytes are over maxFrameBytes but below the hard cap tested at the end, so the server
    // can still answer with an error instead of closing.
    oversized.resize(2000, 'x');
    const Case cases[] = {
        {"oversized frame", oversized, RealtimeError::FrameTooLarge},
        {"unknown value tag", Event({1, 7, 0}), RealtimeError::BadValues},
        {"too many values", Event({9, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}), RealtimeError::BadValues},
        {"text over the limit",
         Event({1, 3, 17, 0, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}),
         RealtimeError::BadValues},
        {"text not UTF-8", Event({1, 3, 1, 0, 0xFF}), RealtimeError::BadValues},
        {"truncated value", Event({1, 1, 0}), RealtimeError::BadValues},
        {"unknown operation", Bytes{0x42}, RealtimeError::Malformed},
        {"empty frame", Bytes{}, RealtimeError::Malformed},
        {"second hello",
         [] {
             Bytes h;
             // Well formed, but RawInRoom has already said hello on this connection, so it is the
             // repetition that gets refused.
             EncodeHello(h, "orbit-test", "1.0", "x", "", 0);
             return h;
         }(),
         RealtimeError::HelloRequired},
        {"bad nickname",
         [] {
             Bytes h;
             // The escape ends at z, which is no hex digit, so the name holds the control
             // character 1 between two letters.
             EncodeSetNickname(h, "a\x01z");
             return h;
         }(),
         RealtimeError::BadNickname},
    };
    for (const Case& c : cases) {
        raw->Send(c.frame);
        // Reading the answer before the next frame is sent ties each error to its own case.
        auto m = raw->NextOf(ServerOp::Error);
        ASSERT_TRUE(m.has_value()) << c.what;
        EXPECT_EQ(m->error, c.expected) << c.what;
        EXPECT_FALSE(m->text.empty()) << c.what;
        EXPECT_FALSE(raw->Closed()) << c.what << ": a refused frame does not cost the connection";
    }
    calm.ExpectStillWorks();
    // The single event is the probe raised one line earlier.
    EXPECT_TRUE(calm.b.rec.events.size() == 1) << "nothing of the refused frames was relayed";

    // Outside a room, events are refused; the room a client is in is the only one it reaches.
    Bytes leave;
    EncodeOp(leave, ClientOp::LeaveRoom);
    raw->Send(leave);
    ASSERT_TRUE(raw->NextOf(ServerOp::LeftRoom).has_value());
    Bytes ev;
    EncodeRaiseEvent(ev, 1, Receivers::All, true, {std::int32_t{1}});
    // The event itself is well formed, so having left the room is the only ground for refusing it.
    raw->Send(ev);
    auto m = raw->NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->error, RealtimeError::NotInRoom);
    calm.ExpectStillWorks();

    // Past the hard cap the WebSocket layer closes the connection.
    Bytes huge(100 * 1024, 0);
    // 102400 bytes. Unlike the 2000-byte frame above, this one is not followed by a wait for an
    // error, only for the close.
    raw->Send(huge);
    EXPECT_TRUE(raw->WaitClosed());
    calm.ExpectStillWorks();
    EXPECT_NE(server.Log().find("FrameTooLarge"), std::string::npos);
}

TEST(ServerBadInput, FloodCutsOffOnlyTheFlooder) {
    // 400 frames in quick succession are far beyond a burst of 40 at 50 a second: even a full
    // second of sending would allow only about 90.
    ServerProcess server({{"requestsPerSecond", 50}, {"requestBurst", 40}, {"maxFrameBytes", 256}});
    HealthyRoom calm(server);
    Bytes event;
    EncodeRaiseEvent(event, 1, Receivers::Others, false, {std::int32_t{1}});
    // 300 bytes against a limit of 256, so each of these frames is refused for its size.
    Bytes oversized(300, 0);
    oversized[0] = static_cast<std::uint8_t>(ClientOp::RaiseEvent);
    // A flood of refused frames costs as much as a flood of good ones.
    for (const Bytes* flood : {&event, &oversized}) {
        // The server cuts off the flooder, so each round needs a new connection.
        auto raw = RawInRoom(server, flood == &event ? "flood-good" : "flood-bad");
        for (int i = 0; i < 400 && !raw->Closed(); ++i) raw->Send(*flood);
        // The oversized flood earns FrameTooLarge answers before the budget runs out; they are
        // skipped to reach the error that explains the cut-off.
        auto m = raw->NextOf(ServerOp::Error);
        while (m && m->error == RealtimeError::FrameTooLarge) m = raw->NextOf(ServerOp::Error);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->error, RealtimeError::RateLimited);
        EXPECT_TRUE(raw->WaitClosed());
        calm.ExpectStillWorks();
    }
    EXPECT_NE(server.Log().find("request flood"), std::string::npos) << "the cut-off is logged with its reason";
}

// Reliable events are never dropped for a connected player; one that stops reading is cut off
// (its seat kept for the grace window) instead of letting its queue grow without bound.
TEST(ServerBadInput, ReceiverThatStopsReadingIsCutOffNotTheSender) {
    // Only the two queue limits are meant to trip. Unreliable events are dropped from 16384 bytes,
    // well before the cut-off at 65536, while the backlog and request limits are raised out of
    // reach.
    ServerProcess server({{"maxQueuedBytes", 65536},
                          {"unreliableDropBytes", 16384},
                          {"maxBacklog", 1000000},
                          {"maxBacklogBytes", 64 << 20},
                          {"requestsPerSecond", 100000},
                          {"requestBurst", 100000}});
    auto stalled = RawInRoom(server, "stall");  // never reads from here on
    TestPlayer sender;
    ASSERT_TRUE(sender.Connect(server.ClientSettings(), "sender"));
    ASSERT_TRUE(sender.client.JoinRandomRoom());
    ASSERT_TRUE(Pump({&sender.client}, [&] { return sender.rec.joined == 1; }));
    // About 1000 bytes of text per event, so some 66 events exceed maxQueuedBytes. The upper bound
    // of 20000 events, around 20 MB, leaves plenty to fill the socket buffers in between first.
    const RealtimeValues big = {std::string(250, 'x'), std::string(250, 'y'), std::string(250, 'z'),
                                std::string(250, 'w')};
    for (int i = 0; i < 20000 && sender.rec.left.empty(); ++i) {
        // Even rounds are reliable and odd ones unreliable, so both kinds are queued for the
        // stalled player.
        ASSERT_TRUE(sender.client.RaiseEvent(8, big, Receivers::Others, i % 2 == 0));
        // Lets the sender handle incoming messages now and then; the departure notice that ends
        // the loop arrives this way.
        if (i % 100 == 99) sender.client.Dispatch();
    }
    ASSERT_TRUE(Pump(
        {&sender.client}, [&] { return !sender.rec.left.empty(); }, 10000));
    EXPECT_TRUE(sender.rec.leftDropped[0]) << "the stalled player may still come back";
    EXPECT_EQ(sender.rec.disconnected, 0);
    EXPECT_TRUE(sender.rec.errors.empty());
    EXPECT_NE(server.Log().find("receiver stopped reading"), std::string::npos);
    const std::string metrics = server.HttpGet("/metrics");
    // Looks for the counter line with the value 0; not finding it means that something was
    // dropped.
    EXPECT_EQ(metrics.find("orbit_events_dropped_total 0\n"), std::string::npos)
        << "unreliable ones were dropped first";
}

TEST(ServerBadInput, FirstMessageMustBeAHello) {
    ServerProcess server(nlohmann::json{{"helloTimeoutMs", 800}});
    RawWsClient early;
    ASSERT_TRUE(early.Connect(server.Port()));
    Bytes join;
    EncodeOp(join, ClientOp::JoinRandom);
    // A valid request sent too early. Unlike refusals after the hello, this one costs the
    // connection.
    early.Send(join);
    auto m = early.NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->error, RealtimeError::HelloRequired);
    EXPECT_TRUE(early.WaitClosed());

    RawWsClient mute;
    ASSERT_TRUE(mute.Connect(server.Port()));
    // Nothing was sent on this connection, so the error can only come from the 800 ms hello
    // time-out.
    m = mute.NextOf(ServerOp::Error);
    ASSERT_TRUE(m.has_value()) << "a client that never says hello is sent away";
    EXPECT_EQ(m->error, RealtimeError::HelloRequired);
    EXPECT_TRUE(mute.WaitClosed());
}

}  // namespace
}  // namespace ob::test
