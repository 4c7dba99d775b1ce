// The ranking panel against a real orbit-server: a cleared game posts its new best, and the panel
// shows the server's board with the player's real rank; without an answer in time, or without a
// server, the placeholder rows stay.
#include <chrono>
#include <thread>

#include "app/Autoplayer.h"
#include "e2e/HomePanelsE2E.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/OnlineRanking.h"
#include "progression/RankingContent.h"
#include "progression/RankingPanel.h"
#include "server/TestPlayer.h"
#include "services/HouseAdService.h"

namespace ob::test {
namespace {

class OnlineRankingFlow : public HomePanelFlow {
protected:
    void TearDown() override {
        HomePanelFlow::TearDown();
        Settings::Clear();
    }

    // A server that checks scores against the game's own pattern table.
    static nlohmann::json ServerSettings() {
        return {{"patternTable", std::string(OB_TEST_SOURCE_DIR) + "/assets/Datas/PatternLevelData.csv"}};
    }
    void UseServer(const ServerProcess& server) {
        Settings::Set(Settings::kRealtimeServer, "127.0.0.1:" + std::to_string(server.Port()));
        Settings::Set(Settings::kRealtimeAppId, server.ClientSettings().appId);
    }

    // Steps frames with a little wall time between them, so that the server's answer (real
    // time) can come while the game counts its frames.
    bool StepUntilAnswered(const std::function<bool()>& done, int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            d->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return done();
    }

    RankingPanel* Panel() { return d->Get<RankingPanel>(ScenePaths::kRankingPanel); }
    RankingContent* Row(int i) {
        return d->Get<RankingContent>(std::string(ScenePaths::kRankingPanel) + "/RankingContent" + std::to_string(i));
    }
    Text* OnlineRank() { return d->Get<Text>(std::string(ScenePaths::kRankingPlayerRow) + "/OnlineRankText"); }

    void ExpectPlaceholderRows() {
        for (int i = 0; i < 5; ++i) {
            RankingContent* r = Row(i);
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->gameObject()->activeSelf()) << i;
            EXPECT_EQ(r->_playerNameText->text, "유저 이름_0" + std::to_string(i));
            EXPECT_EQ(r->_playerScoreText->text, std::to_string((5 - i) * 987654));
        }
        EXPECT_FALSE(Panel()->ShowsOnlineBoard());
        EXPECT_FALSE(OnlineRank()->gameObject()->activeSelf())
            << OnlineRank()->text << " " << OnlineRank()->gameObject()->name;
    }
};

TEST_F(OnlineRankingFlow, AClearedGamePostsItsBestAndThePanelShowsTheBoard) {
    ServerProcess server(ServerSettings());
    ASSERT_TRUE(server.Running());
    UseServer(server);
    {
        // Somebody else is already on the board, above a perfect first stage.
        TestPlayer rival;
        ASSERT_TRUE(rival.Connect(server.ClientSettings(), "Rival"));
        ASSERT_TRUE(rival.client.SubmitBestScore(1, 80000));
        ASSERT_TRUE(Pump({&rival.client}, [&] { return !rival.rec.scoresRecorded.empty(); }));
        ASSERT_EQ(rival.rec.scoresRecorded[0].first.rank, 1u);
    }

    InstallHouseAdService(HouseAdMode::None);
    BootLoadingScene();
    std::string error;
    auto plan = AutoplayPlan::Parse("perfect", error);
    ASSERT_TRUE(plan) << error;
    Autoplayer player(d->engine(), *plan, 1, Autoplayer::Then::Retry, "Tester1");
    for (int i = 0; i < 30 * 60 * 10 && player.Tick(); ++i) d->Step();
    ASSERT_TRUE(player.done()) << player.failure();
    ASSERT_TRUE(player.games().at(0).cleared);
    const int best = player.games()[0].totalScore;
    ASSERT_EQ(DataController::Instance()->MaximumScore(), best);

    // The post goes out as the game ends and is answered while the result panel shows.
    ASSERT_TRUE(StepUntilAnswered([] { return OnlineRanking::Instance()->LastOwn().rank > 0; }, 200));
    EXPECT_EQ(OnlineRanking::Instance()->LastOwn().rank, 2u);
    EXPECT_EQ(OnlineRanking::Instance()->LastOwn().score, best);
    EXPECT_FALSE(OnlineRanking::Instance()->HasWaitingBest());

    // Home (a reload of the scene), then the panel.
    ASSERT_TRUE(d->Tap(ScenePaths::kGameOverHomeButton));
    ASSERT_TRUE(d->StepUntil([this] { return Shown(ScenePaths::kStartButton); }, 400));
    ASSERT_TRUE(d->Tap(ScenePaths::kRankingButton));
    ASSERT_TRUE(StepUntilAnswered([this] { return Panel()->ShowsOnlineBoard(); }));
    d->Step(2);
    Shot("ranking_online");

    RankingContent* first = Row(0);
    RankingContent* second = Row(1);
    EXPECT_EQ(first->_playerNameText->text, "Rival");
    EXPECT_EQ(first->_playerScoreText->text, "80000");
    EXPECT_TRUE(first->_rankImage->gameObject()->activeSelf());
    EXPECT_EQ(second->_playerNameText->text, "Tester1");
    EXPECT_EQ(second->_playerScoreText->text, std::to_string(best));
    EXPECT_TRUE(second->_rankImage->gameObject()->activeSelf()) << "second place carries the second medal";
    EXPECT_EQ(second->_rankImage->sprite, Panel()->rankSpriteArray[1]);
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(Row(i)->gameObject()->activeSelf()) << "only two players are ranked";

    RankingContent* own = d->Get<RankingContent>(ScenePaths::kRankingPlayerRow);
    EXPECT_EQ(own->_playerNameText->text, "Tester1");
    EXPECT_EQ(own->_playerScoreText->text, std::to_string(best));
    EXPECT_EQ(own->_rankImage->sprite, Panel()->rankSpriteArray[0]) << "the player's row keeps the first medal";
    EXPECT_TRUE(own->_rankImage->gameObject()->activeSelf());
    ASSERT_TRUE(OnlineRank()->gameObject()->activeSelf());
    EXPECT_EQ(OnlineRank()->text, "#2");

    // The connection closes once everything is answered.
    EXPECT_TRUE(StepUntilAnswered([] { return !OnlineRanking::Instance()->Connected(); }));
}

TEST_F(OnlineRankingFlow, ABoardLaterThanItsTimeLeavesThePlaceholderRows) {
    ServerProcess server(ServerSettings());
    ASSERT_TRUE(server.Running());
    UseServer(server);
    {
        TestPlayer rival;
        ASSERT_TRUE(rival.Connect(server.ClientSettings(), "Rival"));
        ASSERT_TRUE(rival.client.SubmitBestScore(1, 5000));
        ASSERT_TRUE(Pump({&rival.client}, [&] { return !rival.rec.scoresRecorded.empty(); }));
    }
    BootToHome();
    // No answer can come within no time at all: the board arrives late and is left unshown.
    Panel()->onlineAnswerSeconds = 0;
    ASSERT_TRUE(d->Tap(ScenePaths::kRankingButton));
    bool answered = false;
    OnlineRanking::Instance()->RequestBoard(
        1, [&](bool ok, const std::vector<RankingEntry>&, const RankingEntry&) { answered = ok; });
    ASSERT_TRUE(StepUntilAnswered([&] { return answered; })) << "the server did answer";
    d->Step(2);
    ExpectPlaceholderRows();
}

TEST_F(OnlineRankingFlow, WithoutAServerThePlaceholderRowsStayAndTheBestWaits) {
    // The driver's settings point at the discard port, where nothing listens.
    DataController::Instance()->RecordPlayerData(RecordDataType::MaximumScore, 4321, true);
    BootToHome();
    ASSERT_TRUE(d->Tap(ScenePaths::kRankingButton));
    OnlineRanking::Instance()->SubmitBest(1, 4321);
    StepUntilAnswered([] { return false; }, 40);
    Shot("ranking_offline");
    ExpectPlaceholderRows();
    RankingContent* own = d->Get<RankingContent>(ScenePaths::kRankingPlayerRow);
    EXPECT_EQ(own->_playerScoreText->text, "4321");
    EXPECT_TRUE(own->_rankImage->gameObject()->activeSelf());
    EXPECT_TRUE(OnlineRanking::Instance()->HasWaitingBest())
        << "a best that could not be posted goes with the next connection";
}

}  // namespace
}  // namespace ob::test
