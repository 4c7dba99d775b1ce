// orbit-server nodes on a real redis-server: registration with a heartbeat, the shared room
// directory, and what is left behind when a node dies or stops.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ob::test
