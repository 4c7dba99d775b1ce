// The online ranking against a real orbit-server: posts over the realtime connection, checks
// of the values, the board over the protocol and over HTTP, and its file across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "RawWsClient.h"
#include "RedisProcess.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty `file` leaves the rankingFile key out altogether instead of passing an empty path. The
// 300 ms submit interval is what the 350 ms sleeps in the tests are measured against: two posts of
// one player closer together than that end in RateLimited, whatever the score.
nlohmann::json RankingSettings(const std::string& file = "") {
    nlohmann::json j = {{"patternTable", std::string(OB_TEST_SOURCE_DIR) + "/assets/Datas/PatternLevelData.csv"},
                        {"rankingSubmitIntervalMs", 300}};
    if (!file.empty()) j["rankingFile"] = file;
    return j;
}

// Posts one score and waits for the answer (recorded or failed).
bool Post(TestPlayer& p, int stage, int score) {
    // Both lists are counted together, so true only means that an answer came, not that the score
    // was accepted. With one recorded and none failed before, growth of either list makes the sum
    // 2 and ends the wait; the caller then checks which list grew.
    const std::size_t before = p.rec.scoresRecorded.size() + p.rec.rankingFailed.size();
    if (!p.client.SubmitBestScore(stage, score)) return false;
    return Pump({&p.client}, [&] { return p.rec.scoresRecorded.size() + p.rec.rankingFailed.size() > before; });
}

// The status is the first three characters of the answer and the body starts after the first
// newline. EXPECT does not stop the function, so an answer other than 200 is still parsed, and a
// body that is not JSON then throws and fails the test.
nlohmann::json Board(ServerProcess& s, const std::string& query) {
    const std::string r = s.HttpGet("/ranking?" + query);
    EXPECT_EQ(r.substr(0, 3), "200") << r;
    return nlohmann::json::parse(r.substr(r.find('\n') + 1));
}

TEST(ServerRanking, KeepsEachPlayersBestAndRefusesImpossibleScores) {
    ServerProcess server(RankingSettings());
    TestPlayer anna;
    ASSERT_TRUE(anna.Connect(server.ClientSettings(), "anna"));

    ASSERT_TRUE(Post(anna, 1, 12000));
    ASSERT_EQ(anna.rec.scoresRecorded.size(), 1u);
    // In each recorded pair `first` is the player's row on the board and `second` tells whether
    // this post improved it.
    EXPECT_TRUE(anna.rec.scoresRecorded[0].second);
    EXPECT_EQ(anna.rec.scoresRecorded[0].first.rank, 1u);
    EXPECT_EQ(anna.rec.scoresRecorded[0].first.score, 12000);

    // Too soon after the last post: refused without costing the connection.
    ASSERT_TRUE(Post(anna, 1, 13000));
    ASSERT_EQ(anna.rec.rankingFailed.size(), 1u);
    EXPECT_EQ(anna.rec.rankingFailed[0], RealtimeError::RateLimited);
    EXPECT_EQ(anna.rec.disconnected, 0);

    // A lower score does not replace the best.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    ASSERT_TRUE(Post(anna, 2, 9000));
    ASSERT_EQ(anna.rec.scoresRecorded.size(), 2u);
    EXPECT_FALSE(anna.rec.scoresRecorded[1].second);
    // The answer carries the stored best, not the posted 9000. It also shows that the refused
    // 13000 left no trace, or it would be the best here.
    EXPECT_EQ(anna.rec.scoresRecorded[1].first.score, 12000);

    // Values the game cannot produce (stage 1's columns give at most 88,000 with doubled buffs
    // and time bonus), through the raw protocol where the client would not send them.
    RawWsClient raw;
    ASSERT_TRUE(raw.Connect(server.Port()));
    ASSERT_TRUE(raw.Hello("orbit-test", "1.0", "mallory"));
    struct Case {
        const char* what;
        std::uint32_t stage;
        std::int32_t score;
    };
    // 88001 is one above the ceiling of 88,000 for stage 1, so the limit is tested right at its
    // edge.
    const Case bad[] = {{"negative", 1, -5}, {"above the stage's ceiling", 1, 88001}, {"stage 0", 0, 10}};
    for (const Case& c : bad) {
        // Waiting before each case keeps the posts outside the 300 ms interval, so a RateLimited
        // answer cannot take the place of the expected BadScore.
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        Bytes f;
        EncodeSubmitScore(f, c.stage, c.score);
        raw.Send(f);
        auto m = raw.NextOf(ServerOp::Error);
        ASSERT_TRUE(m.has_value()) << c.what;
        EXPECT_EQ(m->error, RealtimeError::BadScore) << c.what;
        // The error names the request it answers, which ties it to the score post and not to some
        // other message.
        EXPECT_EQ(m->requestOp, static_cast<std::uint8_t>(ClientOp::SubmitScore));
    }
    // A higher stage allows more.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    Bytes f;
    // The same 88001 that stage 1 refused is accepted for stage 20, so the ceiling depends on the
    // stage. It beats anna's 12000, hence rank 1 below.
    EncodeSubmitScore(f, 20, 88001);
    raw.Send(f);
    auto ok = raw.NextOf(ServerOp::ScoreRecorded);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->own.rank, 1u);

    // A nickname the game would not accept cannot post.
    TestPlayer shorty;
    // Connecting with the two-letter name succeeds; only the post is refused. The nickname rule is
    // thus applied to the ranking and not to the connection.
    ASSERT_TRUE(shorty.Connect(server.ClientSettings(), "ab"));
    ASSERT_TRUE(Post(shorty, 1, 100));
    ASSERT_EQ(shorty.rec.rankingFailed.size(), 1u);
    EXPECT_EQ(shorty.rec.rankingFailed[0], RealtimeError::BadNickname);

    // Before the hello nothing is posted.
    RawWsClient early;
    // Hello is left out on purpose here, so the score is the first message the server gets. It
    // answers with an error and then closes the link, unlike the refusals above.
    ASSERT_TRUE(early.Connect(server.Port()));
    EncodeSubmitScore(f, 1, 100);
    early.Send(f);
    auto refused = early.NextOf(ServerOp::Error);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, RealtimeError::HelloRequired);
    EXPECT_TRUE(early.WaitClosed());

    const auto board = Board(server, "top=10");
    // Ten rows are asked for and two come back, so none of the refused posts, from shorty, early
    // or the bad cases, created a row.
    ASSERT_EQ(board["top"].size(), 2u) << board.dump();
    EXPECT_EQ(board["top"][0]["nickname"], "mallory");
    EXPECT_EQ(board["top"][1]["nickname"], "anna");
    EXPECT_EQ(board["top"][1]["score"], 12000);
    // The stage belongs to the best score: anna's later post on stage 2 was lower and did not
    // change it.
    EXPECT_EQ(board["top"][1]["stage"], 1);
}

TEST(ServerRanking, TiesGoToTheEarlierScoreOverTheProtocolAndHttp) {
    ServerProcess server(RankingSettings());
    TestPlayer first, second, third;
    ASSERT_TRUE(first.Connect(server.ClientSettings(), "first"));
    ASSERT_TRUE(second.Connect(server.ClientSettings(), "second"));
    ASSERT_TRUE(third.Connect(server.ClientSettings(), "third"));
    // The player named "second" posts before "first", although "first" connected earlier and sorts
    // earlier by name. A tie settled by name or by order of connection would therefore fail the
    // checks below.
    ASSERT_TRUE(Post(second, 3, 5000));
    // The gap keeps the two equal scores from falling on the same instant of a coarse clock. It is
    // far below 300 ms, yet both posts are recorded, because the interval holds for each player
    // separately.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Post(first, 3, 5000));  // same score, later
    ASSERT_EQ(first.rec.scoresRecorded.size(), 1u);
    EXPECT_EQ(first.rec.scoresRecorded[0].first.rank, 2u) << "behind the earlier equal score";
    ASSERT_TRUE(Post(third, 3, 7000));

    // Only two rows are asked for, so of third (7000), second (5000) and first (5000, later) the
    // asking player falls just outside the top and must come back as the separate own row.
    ASSERT_TRUE(first.client.RequestRanking(2));
    ASSERT_TRUE(Pump({&first.client}, [&] { return !first.rec.rankings.empty(); }));
    const auto& [top, own] = first.rec.rankings[0];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].nickname, "third");
    EXPECT_EQ(top[1].nickname, "second");
    EXPECT_EQ(top[1].rank, 2u);
    EXPECT_EQ(own.nickname, "first");
    EXPECT_EQ(own.rank, 3u) << "the asking player's own row, outside the top";
    EXPECT_EQ(own.score, 5000);

    const auto board = Board(server, "top=3&nickname=first");
    ASSERT_EQ(board["top"].size(), 3u);
    EXPECT_EQ(board["top"][2]["nickname"], "first");
    EXPECT_EQ(board["player"]["rank"], 3);
    // An unknown nickname is not an error: the answer is still 200, with rank 0 for a player who
    // has no row.
    EXPECT_EQ(Board(server, "top=1&nickname=nobody")["player"]["rank"], 0);
    // This goes through HttpGet directly because Board expects status 200.
    EXPECT_EQ(server.HttpGet("/ranking?top=x").substr(0, 3), "400");
}

TEST(ServerRanking, BoardSurvivesARestart) {
    char templ[] = "/tmp/orbit-ranking-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array, and it is copied to `dir` only afterwards.
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string dir = templ;
    const std::string file = dir + "/board.sqlite";
    {
        // The inner scope ends the first server and its player before the second server opens the
        // same file.
        ServerProcess server(RankingSettings(file));
        TestPlayer p;
        ASSERT_TRUE(p.Connect(server.ClientSettings(), "keeper"));
        ASSERT_TRUE(Post(p, 5, 31337));
        ASSERT_EQ(p.rec.scoresRecorded.size(), 1u);
        p.client.Disconnect();
        // The zero result is part of the test: the server has to end normally on request, and the
        // score must be in the file by then.
        EXPECT_EQ(server.Terminate(), 0);
    }
    {
        ServerProcess server(RankingSettings(file));
        // No player connects to this second server, so the row can only have come from the file.
        const auto board = Board(server, "top=5&nickname=keeper");
        ASSERT_EQ(board["top"].size(), 1u);
        EXPECT_EQ(board["top"][0]["score"], 31337);
        EXPECT_EQ(board["player"]["rank"], 1);
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(dir, ec);
}

TEST(ServerRanking, NodesOnRedisShareOneBoardWithTiesToTheEarlierScore) {
    RedisProcess redis;
    nlohmann::json settings = RankingSettings();
    settings["redis"] = redis.Url();
    // Both nodes get identical settings and the same Redis address; that address is all that joins
    // their boards.
    ServerProcess east(settings), west(settings);
    ASSERT_TRUE(east.Running());
    ASSERT_TRUE(west.Running());
    TestPlayer anna, benny, cleo;
    ASSERT_TRUE(anna.Connect(east.ClientSettings(), "anna"));
    ASSERT_TRUE(benny.Connect(west.ClientSettings(), "benny"));
    ASSERT_TRUE(cleo.Connect(west.ClientSettings(), "cleo"));

    ASSERT_TRUE(Post(anna, 3, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Post(benny, 3, 5000));  // the same score on the other node, later
    ASSERT_EQ(benny.rec.scoresRecorded.size(), 1u);
    EXPECT_EQ(benny.rec.scoresRecorded[0].first.rank, 2u) << "behind the earlier equal score of the other node";
    ASSERT_TRUE(Post(cleo, 4, 7000));
    ASSERT_EQ(cleo.rec.scoresRecorded.size(), 1u);
    EXPECT_EQ(cleo.rec.scoresRecorded[0].first.rank, 1u);

    // A lower score later keeps the best and its place.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    ASSERT_TRUE(Post(anna, 2, 4000));
    ASSERT_EQ(anna.rec.scoresRecorded.size(), 2u);
    EXPECT_FALSE(anna.rec.scoresRecorded[1].second);
    EXPECT_EQ(anna.rec.scoresRecorded[1].first.score, 5000);
    EXPECT_EQ(anna.rec.scoresRecorded[1].first.stage, 3u);
    // The order is now cleo 7000, anna 5000, benny 5000. Had the lower post renewed the time of
    // anna's score, she would have dropped behind benny to rank 3.
    EXPECT_EQ(anna.rec.scoresRecorded[1].first.rank, 2u);
    // Four posts by three players leave three members in the sorted set.
    EXPECT_EQ(redis.Command({"ZCARD", "ob:ranking"}), "3") << "one member a player, in Redis";

    // Both nodes read the same board, over the protocol and over HTTP.
    ASSERT_TRUE(anna.client.RequestRanking(10));
    ASSERT_TRUE(Pump({&anna.client}, [&] { return !anna.rec.rankings.empty(); }));
    const auto& [top, own] = anna.rec.rankings[0];
    ASSERT_EQ(top.size(), 3u);
    const char* order[] = {"cleo", "anna", "benny"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(top[i].nickname, order[i]) << i;
        EXPECT_EQ(top[i].rank, i + 1);
    }
    EXPECT_EQ(top[0].stage, 4u);
    EXPECT_EQ(top[0].score, 7000);
    EXPECT_EQ(own.nickname, "anna");
    EXPECT_EQ(own.rank, 2u);
    for (ServerProcess* node : {&east, &west}) {
        // With two rows asked for, benny at rank 3 is outside the top, so his row has to be found
        // by nickname, also on the node he never connected to.
        const auto board = Board(*node, "top=2&nickname=benny");
        ASSERT_EQ(board["top"].size(), 2u) << board.dump();
        EXPECT_EQ(board["top"][0]["nickname"], "cleo");
        EXPECT_EQ(board["top"][1]["nickname"], "anna");
        EXPECT_EQ(board["player"]["rank"], 3);
        EXPECT_EQ(board["player"]["score"], 5000);
        EXPECT_EQ(Board(*node, "top=1&nickname=nobody")["player"]["rank"], 0);
    }

    // A better score moves the player up on every node.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    ASSERT_TRUE(Post(benny, 5, 9000));
    EXPECT_EQ(benny.rec.scoresRecorded.back().first.rank, 1u);
    // benny posted through west, and east shows him first at once, without a wait for the nodes to
    // catch up.
    EXPECT_EQ(Board(east, "top=1")["top"][0]["nickname"], "benny");
    // The count stays at 3 because the better score replaces benny's member and does not add one.
    EXPECT_EQ(redis.Command({"ZCARD", "ob:ranking"}), "3");
}

}  // namespace
}  // namespace ob::test
