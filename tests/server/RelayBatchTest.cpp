// The relay under a busy client: many frames brought by one read, the answers of one turn to
// several receivers, and more output than the receiver's socket takes at once.
#include <gtest/gtest.h>

#include "RawWsClient.h"
#include "ServerProcess.h"

namespace ob::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two raw clients in one room: `a` makes it, `b` joins.
struct RawPair {
    RawWsClient a, b;
    std::uint8_t aNumber = 0;
    RawPair(ServerProcess& s, int bReceiveBuffer) {
        b.SetReceiveBuffer(bReceiveBuffer);
        EXPECT_TRUE(a.Connect(s.Port()) && a.Hello("orbit-test", "1.0", "anna"));
        Bytes f;
        EncodeRoomRequest(f, ClientOp::CreateRoom, "batch", 2);
        a.Send(f);
        auto joined = a.NextOf(ServerOp::JoinedRoom);
        EXPECT_TRUE(joined.has_value());
        if (joined) aNumber = joined->yourNumber;
        EXPECT_TRUE(b.Connect(s.Port()) && b.Hello("orbit-test", "1.0", "ben"));
        EncodeOp(f, ClientOp::JoinRandom);
        b.Send(f);
        EXPECT_TRUE(b.NextOf(ServerOp::JoinedRoom).has_value());
        EXPECT_TRUE(a.NextOf(ServerOp::PlayerEntered).has_value());
    }
};

RealtimeValues Numbered(int i, std::size_t text) { return {std::int32_t{i}, std::string(text, 'a' + i % 26)}; }

Bytes Event(int i, Receivers to, std::size_t text) {
    Bytes f;
    EncodeRaiseEvent(f, 20, to, true, Numbered(i, text));
    return f;
}

TEST(ServerRelay, FramesArrivingTogetherAreAnsweredInOrderForEachReceiver) {
    ServerProcess server({{"requestsPerSecond", 100000}, {"requestBurst", 100000}});
    RawPair p(server, 0);
    // One write carries 50 events (every fifth to everyone, so the sender hears it too), an
    // acknowledgement and a malformed frame among them; its last frame is cut in two.
    constexpr int kCount = 50;
    std::vector<Bytes> frames;
    for (int i = 0; i < kCount; ++i) {
        frames.push_back(Event(i, i % 5 == 0 ? Receivers::All : Receivers::Others, static_cast<std::size_t>(i) * 5));
        if (i == 25) frames.push_back({static_cast<std::uint8_t>(ClientOp::RaiseEvent), 20});  // cut short
        if (i == 30) {
            frames.emplace_back();
            EncodeAck(frames.back(), 0);
        }
    }
    p.a.SendTogether(frames, 5);

    for (int i = 0; i < kCount; ++i) {
        auto ev = p.b.NextOf(ServerOp::Event);
        ASSERT_TRUE(ev.has_value()) << i;
        EXPECT_EQ(ev->seq, static_cast<std::uint32_t>(i + 1));
        EXPECT_EQ(ev->sender, p.aNumber);
        EXPECT_EQ(ev->values, Numbered(i, static_cast<std::size_t>(i) * 5)) << i;
    }
    // The sender gets its own events to everyone and the refusal, each where its frame was.
    std::vector<std::string> seen;
    while (seen.size() < 11) {
        auto m = p.a.Next();
        ASSERT_TRUE(m.has_value()) << seen.size();
        if (m->op == ServerOp::Event) seen.push_back(std::to_string(std::get<std::int32_t>(m->values.at(0))));
        if (m->op == ServerOp::Error) seen.push_back("refused");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "5", "10", "15", "20", "25", "refused", "30", "35", "40", "45"}));
}

TEST(ServerRelay, OutputTheReceiverCannotTakeAtOnceArrivesWholeAndInOrder) {
    ServerProcess server({{"requestsPerSecond", 100000},
                          {"requestBurst", 100000},
                          {"maxTextBytes", 4000},
                          {"maxQueuedBytes", 32 << 20},
                          {"maxBacklog", 1000000},
                          {"maxBacklogBytes", 64 << 20}});
    RawPair p(server, 4096);  // the receiver's kernel takes a few kB at a time
    // 7.5 MB while the receiver reads nothing: more than its socket buffers hold, so the
    // server's writes stop part-way and the rest waits in its queue.
    constexpr int kCount = 3000, kBatch = 100;
    constexpr std::size_t kText = 2500;
    for (int first = 0; first < kCount; first += kBatch) {
        std::vector<Bytes> frames;
        for (int i = first; i < first + kBatch; ++i) frames.push_back(Event(i, Receivers::Others, kText));
        p.a.SendTogether(frames);
    }
    for (int i = 0; i < kCount; ++i) {
        auto ev = p.b.NextOf(ServerOp::Event, 5000);
        ASSERT_TRUE(ev.has_value()) << i;
        ASSERT_EQ(ev->seq, static_cast<std::uint32_t>(i + 1));
        ASSERT_EQ(ev->values, Numbered(i, kText)) << i;
    }
    EXPECT_FALSE(p.b.Closed());
}

}  // namespace
}  // namespace ob::test
