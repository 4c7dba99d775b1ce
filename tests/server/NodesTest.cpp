// orbit-server nodes on a real redis-server: registration with a heartbeat, the shared room
// directory, and what is left behind when a node dies or stops.
#include <gtest/gtest.h>

#include "RawWsClient.h"
#include "RedisProcess.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ServerNodes, NodeAndItsRoomsAreInTheDirectoryAndExpireWhenItDies) {
    RedisProcess redis;
    ServerProcess node({{"redis", redis.Url()}, {"nodeHeartbeatMs", 200}, {"nodeTtlMs", 800}});
    const std::string key = redis.Command({"KEYS", "ob:node:*"});
    ASSERT_EQ(key.rfind("ob:node:", 0), 0u) << key;
    const std::string id = key.substr(8);
    EXPECT_EQ(redis.Command({"GET", key}), "127.0.0.1:" + std::to_string(node.Port()));

    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(node.ClientSettings(), "anna"));
    ASSERT_TRUE(b.Connect(node.ClientSettings(), "ben"));
    ASSERT_TRUE(a.JoinOrCreate("alpha"));
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"HGET", "ob:room:alpha", "players"}) == "1"; }));
    EXPECT_EQ(redis.Command({"HGET", "ob:room:alpha", "node"}), id);
    EXPECT_EQ(redis.Command({"HGET", "ob:room:alpha", "open"}), "1");
    EXPECT_EQ(redis.Command({"HGET", "ob:room:alpha", "max"}), "2");
    ASSERT_TRUE(b.JoinOrCreate());
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"HGET", "ob:room:alpha", "players"}) == "2"; }));

    // The heartbeat keeps the node and its room past their expiry.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(redis.Command({"EXISTS", key}), "1");
    EXPECT_EQ(redis.Command({"EXISTS", "ob:room:alpha"}), "1");

    // Killed without a word: both leave the directory once the expiry has passed.
    node.Kill();
    EXPECT_EQ(redis.Command({"EXISTS", "ob:room:alpha"}), "1") << "nothing was taken out by the dying node";
    EXPECT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", key}) == "0"; }));
    EXPECT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", "ob:room:alpha"}) == "0"; }));
}

TEST(ServerNodes, EmptiedRoomsAndAStoppedNodeLeaveAtOnce) {
    RedisProcess redis;
    ServerProcess node({{"redis", redis.Url()}, {"nodeHeartbeatMs", 1000}, {"nodeTtlMs", 30000}});
    const std::string key = redis.Command({"KEYS", "ob:node:*"});
    ASSERT_FALSE(key.empty());
    TestPlayer a;
    ASSERT_TRUE(a.Connect(node.ClientSettings(), "anna"));
    ASSERT_TRUE(a.JoinOrCreate("beta"));
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", "ob:room:beta"}) == "1"; }));
    ASSERT_TRUE(a.client.LeaveRoom());
    EXPECT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", "ob:room:beta"}) == "0"; }, 1000));

    ASSERT_TRUE(a.JoinOrCreate("gamma"));
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", "ob:room:gamma"}) == "1"; }));
    EXPECT_EQ(node.Terminate(), 0);
    EXPECT_EQ(redis.Command({"EXISTS", key}), "0") << "a node that stops takes itself out";
    EXPECT_EQ(redis.Command({"EXISTS", "ob:room:gamma"}), "0");
}

// Two players on two nodes meet in one room: the second node finds the first one's room in the
// directory and redirects its player there; the game's client follows without a new session.
TEST(ServerNodes, PlayersOnTwoNodesMeetInOneRoomThroughARedirect) {
    RedisProcess redis;
    const nlohmann::json on = {{"redis", redis.Url()}, {"nodeHeartbeatMs", 200}, {"nodeTtlMs", 1000}};
    ServerProcess first(on), second(on);
    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(first.ClientSettings(), "anna"));
    ASSERT_TRUE(b.Connect(second.ClientSettings(), "ben"));
    ASSERT_TRUE(a.JoinOrCreate("meeting"));
    EXPECT_EQ(a.rec.created, 1);
    ASSERT_TRUE(b.JoinOrCreate("elsewhere")) << "joined through the redirect";
    EXPECT_EQ(b.rec.created, 0);
    EXPECT_EQ(b.client.RoomName(), "meeting");
    EXPECT_EQ(b.rec.connected, 1) << "the redirect is not a new connection for the game";
    EXPECT_EQ(b.rec.disconnected, 0);
    ASSERT_TRUE(Pump({&a.client}, [&] { return a.rec.entered.size() == 1; }));
    EXPECT_EQ(a.rec.entered[0].nickname, "ben");
    EXPECT_EQ(redis.Command({"EXISTS", "ob:room:elsewhere"}), "0") << "no second room was made";
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"HGET", "ob:room:meeting", "seats"}) == "2"; }));

    // Events both ways, in order.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(b.client.RaiseEvent(3, {std::int32_t{i}}, Receivers::Others, true));
    ASSERT_TRUE(a.client.RaiseEvent(4, {std::string("hi")}, Receivers::Others, true));
    ASSERT_TRUE(Pump({&a.client, &b.client}, [&] { return a.rec.events.size() == 5 && b.rec.events.size() == 1; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.rec.events[i].content, RealtimeValues{std::int32_t{i}});
    EXPECT_EQ(b.rec.events[0].code, 4);

    // A third player finds no free seat there and gets a room of its own on its node.
    TestPlayer c;
    ASSERT_TRUE(c.Connect(second.ClientSettings(), "carl"));
    ASSERT_TRUE(c.JoinOrCreate("third"));
    EXPECT_EQ(c.rec.created, 1);
    EXPECT_EQ(c.client.RoomName(), "third");

    // When the first node dies, its room leaves the directory and the redirected player's
    // rejoin is refused with a reason: the dead node is out of reach, so the node first
    // connected to answers, from the directory's record of the seat.
    EXPECT_EQ(redis.Command({"KEYS", "ob:seat:*"}).find(b.client.SessionToken()), std::string::npos)
        << "the directory keeps no token in clear";
    first.Kill();
    ASSERT_TRUE(Pump(
        {&b.client}, [&] { return b.rec.disconnected == 1; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return redis.Command({"EXISTS", "ob:room:meeting"}) == "0"; }));
    ASSERT_TRUE(b.client.Reconnect());
    ASSERT_TRUE(Pump(
        {&b.client}, [&] { return b.rec.disconnected == 2; }, 5000));
    EXPECT_EQ(b.rec.cause, RealtimeDisconnectCause::Refused) << b.rec.disconnectText;
    EXPECT_NE(b.rec.disconnectText.find("has stopped; its room is gone"), std::string::npos) << b.rec.disconnectText;
    EXPECT_EQ(b.rec.joined, 1);
}

TEST(ServerNodes, TwoPlayersLookingAtOnceOnTwoNodesMeet) {
    RedisProcess redis;
    const nlohmann::json on = {{"redis", redis.Url()}};
    ServerProcess first(on), second(on);
    for (int round = 0; round < 4; ++round) {
        TestPlayer a, b;
        ASSERT_TRUE(a.Connect(first.ClientSettings(), "alpha"));
        ASSERT_TRUE(b.Connect(second.ClientSettings(), "bravo"));
        ASSERT_TRUE(a.client.JoinRandomOrCreateRoom("", 2));
        ASSERT_TRUE(b.client.JoinRandomOrCreateRoom("", 2));
        ASSERT_TRUE(Pump({&a.client, &b.client}, [&] { return a.rec.joined == 1 && b.rec.joined == 1; })) << round;
        EXPECT_EQ(a.client.RoomName(), b.client.RoomName()) << round;
        EXPECT_EQ(a.rec.created + b.rec.created, 1) << round;
    }
}

TEST(ServerNodes, UnreachableRedisStopsTheStartWithAMessage) {
    std::uint16_t closedPort;
    {
        RedisProcess gone;
        closedPort = gone.Port();
    }
    try {
        ServerProcess node(nlohmann::json{{"redis", "redis://127.0.0.1:" + std::to_string(closedPort)}});
        FAIL() << "the node started without its store";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot reach redis"), std::string::npos) << e.what();
    }
}

TEST(ServerNodes, ARoomNameIsTakenOnEveryNode) {
    RedisProcess redis;
    const nlohmann::json on = {{"redis", redis.Url()}};
    ServerProcess first(on), second(on);
    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(first.ClientSettings(), "anna"));
    ASSERT_TRUE(b.Connect(second.ClientSettings(), "benny"));
    ASSERT_TRUE(a.client.CreateRoom("alpha", 2));
    ASSERT_TRUE(Pump({&a.client}, [&] { return a.rec.joined == 1; }));
    EXPECT_EQ(a.rec.created, 1);
    ASSERT_TRUE(b.client.CreateRoom("alpha", 2));
    ASSERT_TRUE(Pump({&b.client}, [&] { return !b.rec.createFailed.empty() || b.rec.joined > 0; }));
    ASSERT_EQ(b.rec.createFailed.size(), 1u);
    EXPECT_EQ(b.rec.createFailed[0], RealtimeError::RoomNameTaken);
    EXPECT_EQ(b.rec.joined, 0);
    EXPECT_EQ(redis.Command({"HGET", "ob:room:alpha", "seats"}), "1") << "the refused create took no seat";

    // A free name is made on the asking node and published at once.
    ASSERT_TRUE(b.client.CreateRoom("bravo", 2));
    ASSERT_TRUE(Pump({&b.client}, [&] { return b.rec.joined == 1; }));
    EXPECT_EQ(b.rec.created, 1);
    EXPECT_EQ(redis.Command({"HGET", "ob:room:bravo", "open"}), "1");
}

TEST(ServerNodes, AnUnclaimedTicketGivesItsSeatBack) {
    RedisProcess redis;
    const nlohmann::json on = {
        {"redis", redis.Url()}, {"nodeHeartbeatMs", 100}, {"nodeTtlMs", 1000}, {"seatTicketMs", 1500}};
    ServerProcess first(on), second(on);
    TestPlayer a;
    ASSERT_TRUE(a.Connect(first.ClientSettings(), "anna"));
    ASSERT_TRUE(a.JoinOrCreate("alpha"));

    // Told to go to the first node, this client never goes.
    RawWsClient stray;
    ASSERT_TRUE(stray.Connect(second.Port()));
    ASSERT_TRUE(stray.Hello(second.ClientSettings().appId, "1.0", "stray"));
    std::vector<std::uint8_t> f;
    EncodeOp(f, ClientOp::JoinRandom);
    stray.Send(f);
    const auto redirect = stray.NextOf(ServerOp::Redirect);
    ASSERT_TRUE(redirect.has_value());
    EXPECT_EQ(redirect->address, "127.0.0.1:" + std::to_string(first.Port()));
    EXPECT_EQ(redis.Command({"HGET", "ob:room:alpha", "seats"}), "2");
    EXPECT_EQ(redis.Command({"ZSCORE", "ob:open", "alpha"}), "(nil)") << "the held seat filled the room";

    // The ticket's time passes: the seat is free again and the room open in the directory.
    // (The ticket lasts long enough that a loaded machine still sees the seat held above.)
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"HGET", "ob:room:alpha", "seats"}) == "1"; }, 8000));
    EXPECT_NE(redis.Command({"ZSCORE", "ob:open", "alpha"}), "(nil)");
    EXPECT_EQ(redis.Command({"ZCARD", "ob:tickets:" + redis.Command({"HGET", "ob:room:alpha", "node"})}), "0");

    // A late claim finds nothing; the next player takes the seat.
    RawWsClient late;
    ASSERT_TRUE(late.Connect(first.Port()));
    ASSERT_TRUE(late.Hello(first.ClientSettings().appId, "1.0", "latecomer"));
    EncodeClaimSeat(f, redirect->ticket);
    late.Send(f);
    const auto refused = late.NextOf(ServerOp::Error);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, RealtimeError::SessionExpired);
    TestPlayer c;
    ASSERT_TRUE(c.Connect(second.ClientSettings(), "cleo"));
    ASSERT_TRUE(c.JoinOrCreate());
    EXPECT_EQ(c.client.RoomName(), "alpha");
    ASSERT_TRUE(Pump({&a.client}, [&] { return a.rec.entered.size() == 1; }));
    EXPECT_EQ(a.rec.entered[0].nickname, "cleo");
}

// One worker thread holds the room and the players asking Redis: while Redis is frozen the
// room's events still go both ways, and the requests waiting on Redis are answered only after
// them (a round trip never stalls the thread); once Redis is back the same requests work.
TEST(ServerNodes, ARoomKeepsRelayingWhileRedisIsStopped) {
    RedisProcess redis;
    // Redis's silence breaks the link only after 4 s: the room has all that time to show it goes on.
    ServerProcess node({{"redis", redis.Url()},
                        {"threads", 1},
                        {"nodeHeartbeatMs", 200},
                        {"nodeTtlMs", 5000},
                        {"redisTimeoutMs", 4000}});
    TestPlayer a, b, c, d;
    ASSERT_TRUE(a.Connect(node.ClientSettings(), "anna"));
    ASSERT_TRUE(b.Connect(node.ClientSettings(), "benny"));
    ASSERT_TRUE(c.Connect(node.ClientSettings(), "cleo"));
    ASSERT_TRUE(d.Connect(node.ClientSettings(), "dora"));
    ASSERT_TRUE(a.JoinOrCreate("alpha"));
    ASSERT_TRUE(b.JoinOrCreate("alpha"));
    auto matchAnswered = [&] { return c.rec.joined > 0 || !c.rec.createFailed.empty(); };
    auto rankingAnswered = [&] { return !d.rec.rankings.empty() || !d.rec.rankingFailed.empty(); };

    redis.Pause();
    ASSERT_TRUE(c.client.JoinRandomOrCreateRoom("", 2));
    ASSERT_TRUE(d.client.RequestRanking(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both requests are read and sent on
    constexpr int kEvents = 20;
    for (int i = 0; i < kEvents; ++i) {
        ASSERT_TRUE(a.client.RaiseEvent(1, {std::int32_t{i}}, Receivers::Others, true));
        ASSERT_TRUE(b.client.RaiseEvent(2, {std::int32_t{i}}, Receivers::Others, i % 2 == 0));
    }
    const bool relayed = Pump({&a.client, &b.client}, [&] {
        return b.rec.events.size() == kEvents && a.rec.events.size() == static_cast<std::size_t>(kEvents);
    });
    const bool answeredFirst = Pump(
        {&c.client, &d.client}, [&] { return matchAnswered() || rankingAnswered(); }, 50);
    redis.Resume();
    ASSERT_TRUE(relayed) << b.rec.events.size() << " and " << a.rec.events.size() << " events";
    EXPECT_FALSE(answeredFirst) << "the events waited for a request on Redis";
    for (int i = 0; i < kEvents; ++i) {
        EXPECT_EQ(b.rec.events[i].content, RealtimeValues{std::int32_t{i}});
        EXPECT_EQ(a.rec.events[i].content, RealtimeValues{std::int32_t{i}});
    }

    // Each waiting request gets its answer (a refusal with the usual reason when Redis stayed
    // silent past the time-out), and asked again once Redis answers, it works.
    ASSERT_TRUE(Pump({&c.client, &d.client}, [&] { return matchAnswered() && rankingAnswered(); }));
    if (!c.rec.createFailed.empty()) {
        EXPECT_EQ(c.rec.createFailed[0], RealtimeError::ServerFull);
        EXPECT_EQ(c.rec.errorTexts.back(), "the room directory cannot be reached");
    }
    bool joined = c.rec.joined > 0;
    for (int attempt = 0; attempt < 20 && !joined; ++attempt) {
        const std::size_t failed = c.rec.createFailed.size();
        ASSERT_TRUE(c.client.JoinRandomOrCreateRoom("", 2));
        ASSERT_TRUE(Pump({&c.client}, [&] { return c.rec.joined > 0 || c.rec.createFailed.size() > failed; }));
        joined = c.rec.joined > 0;
        if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(joined);
    d.rec.rankings.clear();
    ASSERT_TRUE(d.client.RequestRanking(5));
    EXPECT_TRUE(Pump({&d.client}, [&] { return !d.rec.rankings.empty(); })) << "the ranking answers again";
}

// Redis goes away and a fresh one (empty) comes back on the same address: requests meanwhile
// are refused with the usual reason, the outage is logged once, and the node writes itself and
// its rooms again, so a player of another node finds its open room.
TEST(ServerNodes, ALostRedisIsRetriedAndTheDirectoryWrittenAgain) {
    RedisProcess redis;
    const nlohmann::json on = {{"redis", redis.Url()}, {"nodeHeartbeatMs", 200}, {"nodeTtlMs", 3000}};
    ServerProcess first(on), second(on);
    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(first.ClientSettings(), "anna"));
    ASSERT_TRUE(a.JoinOrCreate("alpha"));
    ASSERT_TRUE(b.Connect(second.ClientSettings(), "benny"));

    redis.Stop();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(b.client.JoinRandomOrCreateRoom("", 2));
        ASSERT_TRUE(Pump({&b.client}, [&] { return b.rec.createFailed.size() > static_cast<std::size_t>(i); }));
        EXPECT_EQ(b.rec.createFailed[i], RealtimeError::ServerFull);
        EXPECT_EQ(b.rec.errorTexts.back(), "the room directory cannot be reached");
    }
    EXPECT_EQ(b.rec.joined, 0);

    redis.Restart();
    ASSERT_TRUE(WaitFor(
        [&] {
            return redis.Command({"HGET", "ob:room:alpha", "open"}) == "1";
        },
        8000))
        << "the room is written again";
    EXPECT_TRUE(WaitFor([&] {
        return redis.Command({"KEYS", "ob:node:*"}).size() == 2 * std::string("ob:node:").size() + 2 * 16 + 1;
    })) << "both nodes registered again";
    ASSERT_TRUE(WaitFor([&] { return redis.Command({"ZSCORE", "ob:open", "alpha"}) != "(nil)"; }));
    EXPECT_TRUE(WaitFor([&] { return !redis.Command({"KEYS", "ob:seat:*"}).empty(); })) << "and its seat's record";
    bool joined = false;
    for (int attempt = 0; attempt < 20 && !joined; ++attempt) {
        const std::size_t failed = b.rec.createFailed.size();
        ASSERT_TRUE(b.client.JoinRandomOrCreateRoom("", 2));
        ASSERT_TRUE(Pump({&b.client}, [&] { return b.rec.joined > 0 || b.rec.createFailed.size() > failed; }));
        joined = b.rec.joined > 0;
        if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(joined);
    EXPECT_EQ(b.client.RoomName(), "alpha") << "found through the rewritten directory";
    ASSERT_TRUE(Pump({&a.client}, [&] { return a.rec.entered.size() == 1; }));

    auto count = [](const std::string& log, const std::string& what) {
        std::size_t n = 0;
        for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    const std::string log = second.Log();
    EXPECT_EQ(count(log, "event=redis_down"), 1u) << log;
    EXPECT_EQ(count(log, "event=redis_back"), 1u) << log;
    EXPECT_EQ(count(log, "level=error"), 1u) << "a refused request is not logged as an error of its own";
}

// The directory's updates of a room arrive in the order they were made (made, seated, emptied),
// also for a player who goes while Redis has not yet answered its match: nothing is left behind.
TEST(ServerNodes, RoomsMadeAndLeftInQuickSuccessionLeaveNothingBehind) {
    RedisProcess redis;
    ServerProcess node({{"redis", redis.Url()}, {"nodeHeartbeatMs", 200}, {"nodeTtlMs", 30000}});
    std::vector<std::unique_ptr<TestPlayer>> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(std::make_unique<TestPlayer>());
        ASSERT_TRUE(players.back()->Connect(node.ClientSettings(), "p" + std::to_string(i)));
    }
    for (int round = 0; round < 3; ++round) {
        // All look for a room at once (meeting or making one), then all leave at once.
        for (auto& p : players) ASSERT_TRUE(p->client.JoinRandomOrCreateRoom("", 2));
        for (auto& p : players) ASSERT_TRUE(Pump({&p->client}, [&] { return p->rec.joined == round + 1; })) << round;
        for (auto& p : players) ASSERT_TRUE(p->client.LeaveRoom());
        for (auto& p : players) ASSERT_TRUE(Pump({&p->client}, [&] { return p->rec.leftRoom == round + 1; }));
    }

    // A player asks for a room, and its connection is gone before Redis answers.
    redis.Pause();
    {
        RawWsClient gone;
        ASSERT_TRUE(gone.Connect(node.Port()));
        ASSERT_TRUE(gone.Hello(node.ClientSettings().appId, "1.0", "gone"));
        std::vector<std::uint8_t> f;
        EncodeRoomRequest(f, ClientOp::JoinRandomOrCreate, "ghost", 2);
        gone.Send(f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    redis.Resume();

    EXPECT_TRUE(WaitFor([&] {
        return redis.Command({"KEYS", "ob:room:*"}).empty();
    })) << redis.Command({"KEYS", "ob:room:*"});
    EXPECT_EQ(redis.Command({"ZCARD", "ob:open"}), "0");
    EXPECT_TRUE(WaitFor([&] { return redis.Command({"KEYS", "ob:seat:*"}).empty(); }));
    EXPECT_TRUE(WaitFor([&] { return node.Metric("orbit_rooms") == 0; })) << "no room kept for a player who went";
}

}  // namespace
}  // namespace ob::test
