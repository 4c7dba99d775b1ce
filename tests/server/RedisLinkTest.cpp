// The node's link to a real redis-server: changes and calls go out in the order they were
// made, and every call is answered (with a reason when Redis is frozen or the queue is full),
// never left waiting.
#include <hiredis/hiredis.h>

#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>

#include "RedisLink.h"
#include "RedisProcess.h"

namespace ob::test {
namespace {

// The answers of the calls, as text ("ERR <reason>" for a failed call), in the order they came.
struct Answers {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;

    RedisLink::Done Record() {
        return [this](const std::vector<redisReply*>* replies, const RedisLink::Failure& failure) {
            std::string text;
            if (!replies) {
                text = "ERR " + failure.reason;
            } else {
                for (const redisReply* r : *replies) {
                    if (!text.empty()) text += '|';
                    if (r->type == REDIS_REPLY_INTEGER) text += std::to_string(r->integer);
                    else if (r->type == REDIS_REPLY_NIL) text += "(nil)";
                    else if (r->type == REDIS_REPLY_ARRAY) text += "[" + std::to_string(r->elements) + "]";
                    else text.append(r->str, r->len);
                }
            }
            std::lock_guard lock(mutex);
            texts.push_back(std::move(text));
            changed.notify_all();
        };
    }
    bool WaitFor(std::size_t n, int timeoutMs = 5000) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return texts.size() >= n; });
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return texts;
    }
};

RedisLink::Url UrlOf(const RedisProcess& redis) {
    RedisLink::Url url;
    std::string error;
    EXPECT_TRUE(RedisLink::ParseUrl(redis.Url(), url, error)) << error;
    return url;
}

TEST(RedisLink, ChangesAndCallsReachRedisInTheOrderTheyWereMade) {
    RedisProcess redis;
    RedisLink link(UrlOf(redis), "node-under-test0", "127.0.0.1:1", 1000, 30000);
    std::string error;
    ASSERT_TRUE(link.Start(error)) << error;
    Answers answers;

    // Each call is queued right behind changes: it must see all of them.
    for (int i = 0; i < 50; ++i) link.RoomChanged("r" + std::to_string(i), true, 1, 2);
    link.Call({{"HGET", "ob:room:r49", "players"}, {"ZCARD", "ob:open"}}, answers.Record());
    link.RoomChanged("r0", true, 2, 2);
    link.RoomChanged("r1", false, 1, 2);
    link.Call({{"HGET", "ob:room:r0", "players"}, {"HGET", "ob:room:r1", "open"}, {"ZCARD", "ob:open"}},
              answers.Record());
    link.SeatFreed("r0");
    link.Call({{"HGET", "ob:room:r0", "seats"}}, answers.Record());
    for (int i = 0; i < 50; ++i) link.RoomRemoved("r" + std::to_string(i));
    link.Call({{"KEYS", "ob:room:*"}, {"ZCARD", "ob:open"}}, answers.Record());
    // A refused command fails its own call only.
    link.Call({{"HGET", "ob:room:r0"}}, answers.Record());
    link.Call({{"PING"}}, answers.Record());

    ASSERT_TRUE(answers.WaitFor(6));
    const std::vector<std::string> want = {"1|50", "2|0|49", "0", "[0]|0", "", "PONG"};
    const auto got = answers.Take();
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (i == 4) EXPECT_EQ(got[i].rfind("ERR redis refused the call", 0), 0u) << got[i];
        else EXPECT_EQ(got[i], want[i]) << "call " << i;
    }
    link.Stop();
    EXPECT_EQ(redis.Command({"EXISTS", "ob:node:node-under-test0"}), "0");
}

TEST(RedisLink, EveryCallIsAnsweredWhileRedisIsFrozenAndWorksOnceItIsBack) {
    RedisProcess redis;
    constexpr std::size_t kQueue = 8;
    RedisLink link(UrlOf(redis), "node-under-test1", "127.0.0.1:1", 1000, 30000, 15000, 1000, 2000, kQueue);
    std::string error;
    ASSERT_TRUE(link.Start(error)) << error;
    Answers answers;

    redis.Pause();
    link.Call({{"PING"}}, answers.Record());  // sent; its reply does not come
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    constexpr std::size_t kMore = 20;
    for (std::size_t i = 0; i < kMore; ++i) link.Call({{"PING"}}, answers.Record());
    // Past the bound, calls are refused on the spot, on the caller's thread.
    const auto atOnce = answers.Take();
    EXPECT_GE(atOnce.size(), kMore - kQueue);
    EXPECT_LE(atOnce.size(), kMore - kQueue + 1);
    for (const auto& t : atOnce) EXPECT_EQ(t, "ERR too many calls are waiting for redis");

    // The rest are answered too while Redis is still frozen: none waits for it for ever.
    const bool allAnswered = answers.WaitFor(kMore + 1, 8000);
    const auto all = answers.Take();
    redis.Resume();
    ASSERT_TRUE(allAnswered) << all.size() << " answers";
    for (const auto& t : all) EXPECT_EQ(t.rfind("ERR ", 0), 0u) << t;

    // Once Redis answers again, so do the calls (the link is tried again by itself).
    bool back = false;
    for (int attempt = 0; attempt < 50 && !back; ++attempt) {
        const std::size_t before = answers.Take().size();
        link.Call({{"PING"}}, answers.Record());
        ASSERT_TRUE(answers.WaitFor(before + 1));
        back = answers.Take().back() == "PONG";
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(redis.Command({"EXISTS", "ob:node:node-under-test1"}), "1") << "registered again";
}

}  // namespace
}  // namespace ob::test
