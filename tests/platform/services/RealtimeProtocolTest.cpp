// The protocol half shared by the desktop and the browser realtime clients, driven through an
// in-memory transport: what the client sends, what it makes of the server's frames (token,
// repeated events, acknowledgements, redirects, close causes), and the state the game sees.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/services/RealtimeProtocolClient.h"
#include "server/RecordingListener.h"

namespace ob {
namespace {

using test::RecordingListener;

// A transport that carries frames to and from the test instead of a socket, doing with the
// reader what the real transports do.
class MemoryClient final : public RealtimeProtocolClient {
public:
    // One record per connection made, in order. The last one is the current connection, and
    // earlier ones stay readable after a redirect or a rejoin, so a test can compare what went out
    // on each.
    struct Opened {
        RealtimeSettings settings;
        std::optional<RealtimeSettings> fallback;
        std::vector<RealtimeFrame> sent;
    };
    std::vector<Opened> opened;
    // Outlives the readers: every connection gets a new reader over this same memory, which is how
    // a later hello can carry the token and the last event number that an earlier reader received.
    RealtimeSessionMemory memory;
    std::unique_ptr<RealtimeLinkReader> reader;

    // Only queues the notice. The client still counts as connected until Dispatch applies it, as
    // with a close by the server.
    void Disconnect() override { Queue(true, RealtimeDisconnectCause::ClientRequest); }
    void Dispatch() override {
        // The queue is emptied before anything is applied. A notice queued while an item is being
        // applied then waits for the next Dispatch and cannot disturb the loop.
        auto items = std::move(queue);
        queue.clear();
        for (auto& item : items) Apply(item);
    }
    // One frame from the server on the current connection.
    void Serve(const RealtimeFrame& frame) {
        // The reader judges the frame first: Drop leaves no trace, Redirect opens another
        // connection, and otherwise the notice is queued for Dispatch.
        RealtimeNotice notice;
        const auto step = reader->Receive(frame, notice);
        if (step == RealtimeLinkReader::Step::Drop) return;
        if (step == RealtimeLinkReader::Step::Redirect) {
            // Both the address and the frames must be taken before Open, which replaces the reader
            // they come from.
            const RealtimeSettings there = reader->RedirectTo();
            auto frames = reader->RedirectFrames();
            Open(there, true, std::nullopt);
            // The reader has prepared the opening frames for the new node, hello included, so
            // memory.Hello is not used on this path.
            opened.back().sent = std::move(frames);
            queue.push_back(std::move(notice));
            return;
        }
        // Events with number 0 are not counted, so they never trigger an acknowledgement. The
        // acknowledgement goes out on receipt and does not wait for the game to dispatch the
        // event.
        if (notice.message.op == ServerOp::Event && notice.message.seq != 0 && reader->AckDue())
            opened.back().sent.push_back(reader->TakeAck());
        queue.push_back(std::move(notice));
    }
    void CloseFromServer(bool timedOut) {
        // The text goes in as the transport's own wording and may come back replaced by the
        // reader, for example by the server's shutdown message.
        std::string text = "socket closed";
        const auto why = reader->CloseCause(false, timedOut, text);
        Queue(false, why, text);
    }

private:
    void StartConnection(const RealtimeSettings& s, const std::string& nickname, bool resume,
                         const std::optional<RealtimeSettings>& fallback) override {
        // Open comes first because it adds the record that the hello is then stored in.
        Open(s, false, fallback);
        opened.back().sent.push_back(memory.Hello(s, nickname, resume));
    }
    void SendFrame(RealtimeFrame frame) override { opened.back().sent.push_back(std::move(frame)); }
    void Open(const RealtimeSettings& s, bool redirected, std::optional<RealtimeSettings> fallback) {
        // What a reader remembers about one connection, such as an announced shutdown, goes away
        // with it; only the session memory carries over.
        reader = std::make_unique<RealtimeLinkReader>(memory, redirected);
        reader->SetSettings(s);
        opened.push_back({s, std::move(fallback), {}});
    }
    void Queue(bool, RealtimeDisconnectCause why, std::string text = {}) {
        RealtimeNotice n;
        n.disconnected = true;
        n.cause = why;
        n.text = std::move(text);
        queue.push_back(std::move(n));
    }
    std::vector<RealtimeNotice> queue;
};

// Reads a sent frame back into fields, so the tests need not know the byte layout. A frame that
// does not decode is a non-fatal failure, and the request is still returned as far as it was
// filled.
ClientRequest Decode(const RealtimeFrame& frame) {
    ClientRequest r;
    EXPECT_EQ(DecodeClientRequest(frame, WireLimits{}, r), RealtimeError::None);
    return r;
}

RealtimeFrame Welcome(const std::string& token, bool resumed = false) {
    RealtimeFrame f;
    EncodeWelcome(f, token, resumed);
    return f;
}
RealtimeFrame Joined(bool created = false) {
    const RealtimePlayer players[] = {{1, "anna"}, {2, "ben"}};
    RealtimeFrame f;
    EncodeJoinedRoom(f, "anna_Room7", 1, 2, true, created, players);
    return f;
}
// Only the number varies between events, so the tests tell delivered from dropped by counting.
RealtimeFrame Event(std::uint32_t seq) {
    const std::uint8_t noValues[] = {0};
    RealtimeFrame f;
    EncodeEvent(f, 5, 2, seq, noValues);
    return f;
}

struct Fixture {
    MemoryClient client;
    RecordingListener rec;
    RealtimeSettings settings;
    // The nickname has to be set before Connect, since the hello that carries it is built while
    // connecting.
    Fixture() {
        client.SetListener(&rec);
        settings.host = "game.example";
        settings.port = 7350;
        settings.appId = "orbit-test";
        settings.appVersion = "1.0";
        client.SetNickname("anna");
    }
    // Serve only queues the welcome; the Dispatch is what makes the client connected. A failed
    // ASSERT leaves this helper but not the test that called it.
    void Welcomed(const std::string& token = "tok-1") {
        ASSERT_TRUE(client.Connect(settings));
        client.Serve(Welcome(token));
        client.Dispatch();
    }
};

TEST(RealtimeProtocol, HelloWelcomeAndRequestsOnlyOnceConnected) {
    Fixture f;
    EXPECT_FALSE(f.client.JoinRandomRoom()) << "nothing goes out before the welcome";
    ASSERT_TRUE(f.client.Connect(f.settings));
    // The first attempt is still waiting for its welcome. The single opened record checked next
    // shows that the refused call started no second connection.
    EXPECT_FALSE(f.client.Connect(f.settings)) << "one attempt at a time";
    ASSERT_EQ(f.client.opened.size(), 1u);
    const ClientRequest hello = Decode(f.client.opened[0].sent.at(0));
    EXPECT_EQ(hello.op, ClientOp::Hello);
    EXPECT_EQ(hello.appId, "orbit-test");
    EXPECT_EQ(hello.nickname, "anna");
    EXPECT_TRUE(hello.token.empty());

    f.client.Serve(Welcome("tok-1"));
    EXPECT_FALSE(f.client.IsConnected()) << "state changes only in Dispatch";
    f.client.Dispatch();
    EXPECT_TRUE(f.client.IsConnected());
    EXPECT_EQ(f.rec.connected, 1);
    EXPECT_EQ(f.client.SessionToken(), "tok-1");

    ASSERT_TRUE(f.client.JoinRandomOrCreateRoom("anna_Room7", 2));
    EXPECT_EQ(Decode(f.client.opened[0].sent.back()).op, ClientOp::JoinRandomOrCreate);
    // The join request has gone out, but the client is in the room only once the server's answer
    // has been dispatched.
    EXPECT_FALSE(f.client.RaiseEvent(1, {}, Receivers::Others, true)) << "not in a room yet";
    // A join that created the room is reported twice to the game, once as created and once as
    // joined.
    f.client.Serve(Joined(true));
    f.client.Dispatch();
    EXPECT_EQ(f.rec.created, 1);
    EXPECT_EQ(f.rec.joined, 1);
    // The server lists anna and ben; the client leaves itself out, so ben alone remains.
    ASSERT_EQ(f.client.OtherPlayers().size(), 1u);
    EXPECT_EQ(f.client.OtherPlayers()[0].nickname, "ben");
    EXPECT_TRUE(f.client.RaiseEvent(1, {std::string("x"), 3}, Receivers::Others, true));
    const ClientRequest raised = Decode(f.client.opened[0].sent.back());
    EXPECT_EQ(raised.op, ClientOp::RaiseEvent);
    EXPECT_TRUE(raised.flag);
}

TEST(RealtimeProtocol, ReliableEventsAreAcknowledgedAndNeverDeliveredTwice) {
    Fixture f;
    f.Welcomed();
    f.client.Serve(Joined());
    for (std::uint32_t seq = 1; seq <= RealtimeLinkReader::kAckEvery; ++seq) f.client.Serve(Event(seq));
    // The sixteenth asks for an acknowledgement at once, up to the last one.
    const ClientRequest ack = Decode(f.client.opened[0].sent.back());
    EXPECT_EQ(ack.op, ClientOp::Ack);
    EXPECT_EQ(ack.seq, RealtimeLinkReader::kAckEvery);
    EXPECT_FALSE(f.client.reader->AckWanted());
    f.client.Serve(Event(17));
    EXPECT_TRUE(f.client.reader->AckWanted()) << "owed, sent after the delay";
    f.client.Serve(Event(0));   // unreliable: no number, always delivered
    f.client.Serve(Event(12));  // already seen
    f.client.Dispatch();
    // The sixteen first events, number 17 and the unnumbered one make kAckEvery + 2. Number 12 is
    // below the last one seen, 17, and was dropped.
    EXPECT_EQ(f.rec.events.size(), RealtimeLinkReader::kAckEvery + 2);

    // A drop and a rejoin: the hello carries the token and the last number, and a taken-back
    // seat's room goes on counting; the server's repeat of 17 is not delivered again.
    f.client.CloseFromServer(false);
    f.client.Dispatch();
    EXPECT_EQ(f.rec.cause, RealtimeDisconnectCause::ConnectionLost);
    ASSERT_TRUE(f.client.Reconnect());
    const ClientRequest hello = Decode(f.client.opened.back().sent.at(0));
    EXPECT_EQ(hello.token, "tok-1");
    EXPECT_EQ(hello.seq, 17u);
    // The resumed flag decides how the following join is taken: with it the count goes on from 17,
    // so 17 is a repeat and 18 is the one new event, giving kAckEvery + 3.
    f.client.Serve(Welcome("tok-1", true));
    f.client.Serve(Joined());
    f.client.Serve(Event(17));
    f.client.Serve(Event(18));
    f.client.Dispatch();
    EXPECT_EQ(f.rec.events.size(), RealtimeLinkReader::kAckEvery + 3);

    // A new room (no seat taken back) counts from 1 again.
    f.client.Serve(Joined());
    // Number 1 is far below 18 and would be dropped as a repeat if the join before it had not
    // reset the count.
    f.client.Serve(Event(1));
    f.client.Dispatch();
    EXPECT_EQ(f.rec.events.size(), RealtimeLinkReader::kAckEvery + 4);
}

TEST(RealtimeProtocol, ARedirectIsFollowedWithItsTicketAndRejoinsFallBackToTheFirstNode) {
    Fixture f;
    f.Welcomed();
    RealtimeFrame bad;
    // Without a port the address cannot be used, so the frame changes nothing and the client stays
    // on its first connection, ready for the next redirect.
    EncodeRedirect(bad, "no-port-here", "t");
    f.client.Serve(bad);
    EXPECT_EQ(f.client.opened.size(), 1u) << "a bad address is not followed";

    RealtimeFrame redirect;
    EncodeRedirect(redirect, "10.1.2.3:7400", "ticket-9");
    f.client.Serve(redirect);
    // The redirect is followed while the frame is being received; no Dispatch is needed for it.
    ASSERT_EQ(f.client.opened.size(), 2u);
    EXPECT_EQ(f.client.opened[1].settings.host, "10.1.2.3");
    EXPECT_EQ(f.client.opened[1].settings.port, 7400);
    EXPECT_EQ(f.client.opened[1].settings.appId, "orbit-test");
    const ClientRequest hello = Decode(f.client.opened[1].sent.at(0));
    EXPECT_EQ(hello.op, ClientOp::Hello);
    EXPECT_EQ(hello.nickname, "anna");
    // The token "tok-1" came from the first node and is not sent to this one. The ticket in the
    // claim, sent right after the hello, is what asks for the seat.
    EXPECT_TRUE(hello.token.empty());
    const ClientRequest claim = Decode(f.client.opened[1].sent.at(1));
    EXPECT_EQ(claim.op, ClientOp::ClaimSeat);
    EXPECT_EQ(claim.ticket, "ticket-9");
    // The welcome there is not a new session for the game.
    f.client.Serve(Welcome("tok-2"));
    f.client.Dispatch();
    // The count stays at 1 although a second welcome arrived, while the token is replaced. The
    // rejoin below therefore sends "tok-2".
    EXPECT_EQ(f.rec.connected, 1);
    EXPECT_EQ(f.client.SessionToken(), "tok-2");

    // A later rejoin goes to the room's node, with the first node as the fallback.
    f.client.CloseFromServer(true);
    f.client.Dispatch();
    EXPECT_EQ(f.rec.cause, RealtimeDisconnectCause::Timeout);
    ASSERT_TRUE(f.client.Reconnect());
    EXPECT_EQ(f.client.opened.back().settings.host, "10.1.2.3");
    ASSERT_TRUE(f.client.opened.back().fallback.has_value());
    EXPECT_EQ(f.client.opened.back().fallback->host, "game.example");
    EXPECT_EQ(Decode(f.client.opened.back().sent.at(0)).token, "tok-2");
}

TEST(RealtimeProtocol, CloseCausesFollowWhatTheServerSaid) {
    struct Case {
        const char* what;
        // A function, so that each row builds its frame only when it is run.
        std::function<RealtimeFrame()> last;  // the server's last frame before the close
        bool timedOut;
        RealtimeDisconnectCause cause;
        const char* text;
    };
    // What the server said outranks how the socket ended: the shutdown row is also timed out, yet
    // reports ServerShutdown with the server's text. An error counts as the cause when it is tied
    // to no request (0), and its text joins name and detail as "ServerFull: full". The same kind
    // of frame naming JoinRandom leaves the cause at ConnectionLost.
    const Case cases[] = {
        {"plain loss", [] { return Event(0); }, false, RealtimeDisconnectCause::ConnectionLost, "socket closed"},
        {"silence", [] { return Event(0); }, true, RealtimeDisconnectCause::Timeout, "no data from the server in time"},
        {"refused",
         [] {
             RealtimeFrame e;
             EncodeError(e, 0, RealtimeError::ServerFull, "full");
             return e;
         },
         false, RealtimeDisconnectCause::Refused, "ServerFull: full"},
        {"shutting down",
         [] {
             RealtimeFrame e;
             EncodeShutdown(e, "bye for now");
             return e;
         },
         true, RealtimeDisconnectCause::ServerShutdown, "bye for now"},
        {"a request refused is no close cause",
         [] {
             RealtimeFrame e;
             EncodeError(e, static_cast<std::uint8_t>(ClientOp::JoinRandom), RealtimeError::NoOpenRoom, "none");
             return e;
         },
         false, RealtimeDisconnectCause::ConnectionLost, "socket closed"},
    };
    for (const Case& c : cases) {
        // A new client per row, so that a refusal or shutdown remembered in one row cannot colour
        // the next.
        Fixture f;
        f.Welcomed();
        f.client.Serve(c.last());
        // The cause is worked out from what the reader took in on receipt, so it is right even
        // though the last frame has not been dispatched yet.
        f.client.CloseFromServer(c.timedOut);
        f.client.Dispatch();
        EXPECT_EQ(f.rec.cause, c.cause) << c.what;
        EXPECT_EQ(f.rec.disconnectText, c.text) << c.what;
        EXPECT_FALSE(f.client.IsConnected());
    }
    // A malformed frame is dropped, the connection goes on.
    Fixture f;
    f.Welcomed();
    f.client.Serve(RealtimeFrame{0xFF, 0x01});
    f.client.Dispatch();
    EXPECT_TRUE(f.client.IsConnected());
    // Leaving on purpose forgets the session.
    f.client.Disconnect();
    f.client.Dispatch();
    EXPECT_EQ(f.rec.cause, RealtimeDisconnectCause::ClientRequest);
    // After a lost connection the token is kept for a rejoin. After a wanted disconnect it is
    // gone, so Reconnect has nothing to return to and reports false.
    EXPECT_TRUE(f.client.SessionToken().empty());
    EXPECT_FALSE(f.client.Reconnect());
}

}  // namespace
}  // namespace ob
