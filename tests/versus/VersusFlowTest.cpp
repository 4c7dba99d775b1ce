// The versus mode on the real game scene against a real orbit-server: the home screen's versus
// button, the matching panel's states and count-down, a match against a second client that
// plays the opponent's side of the protocol, and the result. Screenshots go to $OB_E2E_SHOTS.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RecordingListener.h"
#include "ServerProcess.h"
#include "TcpProxy.h"
#include "e2e/E2EScenes.h"
#include "platform/io/Settings.h"
#include "platform/services/RealtimeWebSocketClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "versus/MultyController.h"
#include "versus/MultyGameOverPanel.h"
#include "versus/MultyLinkPanel.h"
#include "versus/MultyPatternGauge.h"
#include "versus/NetworkController.h"
#include "versus/VersusEvents.h"

namespace ob::test {
namespace {

constexpr std::uint8_t Code(EventCode c) { return static_cast<std::uint8_t>(c); }
constexpr const char* kVersusButton = "Canvas/Home/VersusButton";
constexpr const char* kLinkPanel = "Canvas/MultyLinkPanel";
constexpr const char* kResultPanel = "Canvas/MultyGameOverPanel";

class VersusFlow : public GameFlow {
protected:
    ServerProcess server;
    RealtimeWebSocketClient rival;
    RecordingListener rec;

    void SetUp() override {
        GameFlow::SetUp();
        ASSERT_TRUE(server.Running());
        Settings::Set(Settings::kRealtimeServer, "127.0.0.1:" + std::to_string(server.Port()));
        Settings::Set(Settings::kRealtimeAppId, server.ClientSettings().appId);
        rival.SetListener(&rec);
    }
    void TearDown() override {
        NetworkController::ResetClient();
        Settings::Clear();
        GameFlow::TearDown();
        GameScene::isMulty = false;
    }

    // Steps the game and dispatches the rival until `done`, at about the game's own pace.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 8000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            d->Step();
            rival.Dispatch();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }
    MultyLinkPanel* Link() const { return d->Get<MultyLinkPanel>(kLinkPanel); }
    NetworkController* Network() const { return NetworkController::Instance(); }
    std::string LinkText(const char* child) const {
        Text* t = d->Get<Text>(std::string(kLinkPanel) + "/" + child);
        return t ? t->text : "";
    }
    int EventsOf(EventCode code) const {
        int n = 0;
        for (const auto& e : rec.events) n += e.code == Code(code);
        return n;
    }
    // The rival comes in after the game has opened the room, and says who it is.
    void RivalJoins(std::uint16_t port = 0) {
        RealtimeSettings settings = server.ClientSettings();
        if (port) settings.port = port;
        ASSERT_TRUE(rival.Connect(settings));
        ASSERT_TRUE(Pump([&] { return rec.connected > 0; }));
        ASSERT_TRUE(rival.JoinRandomOrCreateRoom("Rival_Room7", 2));
        ASSERT_TRUE(Pump([&] { return rec.joined > 0; }));
        rival.RaiseEvent(Code(EventCode::JOIN), versus::JoinContent("Rival", "12102"), Receivers::Others, true);
    }
};

// Korean (23) and English: the same match, with the screens of each language.
class VersusMatch : public VersusFlow, public ::testing::WithParamInterface<int> {
protected:
    void Shot(const std::string& name) { VersusFlow::Shot(name + (GetParam() == 23 ? "-ko" : "-en")); }
};

TEST_P(VersusMatch, FromTheHomeButtonToTheResult) {
    DataController::Instance()->SetLanguage(GetParam());
    BootToHome();
    ASSERT_TRUE(Shown(kVersusButton));
    Shot("versus-home");
    ASSERT_TRUE(d->Tap(kVersusButton));
    ASSERT_TRUE(Shown(kLinkPanel));
    d->Step();
    EXPECT_EQ(LinkText("MatchingText"), "Looking for opponents.");
    ASSERT_TRUE(Pump([&] { return NetworkController::Client()->InRoom(); }));
    EXPECT_TRUE(Network()->isHost);
    EXPECT_EQ(Network()->RoomName().rfind("Tester_Room", 0), 0u);
    // The status line moves on every half second through its four texts.
    std::vector<std::string> lines;
    for (int i = 0; i < 70; ++i) {
        d->Step();
        const std::string line = LinkText("MatchingText");
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Looking for opponents..");
    EXPECT_EQ(lines[2], "Looking for opponents...");
    EXPECT_EQ(lines[3], "Looking for opponents");
    Shot("versus-finding");

    RivalJoins();
    ASSERT_TRUE(Pump([&] { return Link()->state() == MatchingState::Find; }));
    EXPECT_EQ(LinkText("MatchingText"), "Matching Completed");
    EXPECT_EQ(LinkText("OtherIdText"), "Rival");
    EXPECT_FALSE(d->Get<Button>(std::string(kLinkPanel) + "/BackButton")->interactable());
    Shot("versus-matched");

    // 3 for 0.4 s, then 2, 1 and 0, then GAME START; START goes out one second later.
    std::vector<std::string> counts;
    int startFrame = -1, gameStartFrame = -1;
    for (int frame = 0; frame < 240 && startFrame < 0; ++frame) {
        d->Step();
        rival.Dispatch();
        const std::string c = LinkText("CountText");
        if (Shown("Canvas/MultyLinkPanel/CountText") && (counts.empty() || counts.back() != c)) {
            counts.push_back(c);
            if (c == "GAME START") gameStartFrame = frame;
            if (c == "2") Shot("versus-countdown");
        }
        if (!Shown(kLinkPanel) && startFrame < 0) startFrame = frame;
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "2", "1", "0", "GAME START"}));
    EXPECT_NEAR(startFrame - gameStartFrame, 30, 1);
    ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::START) > 0; }));
    EXPECT_EQ(EventsOf(EventCode::JOIN), 1);
    // The rival's own START arrives too; the game plays the one that comes last.
    rival.RaiseEvent(Code(EventCode::START), versus::StartContent(4), Receivers::All, true);
    ASSERT_TRUE(Pump([&] { return GameScene::isMulty && Network()->StagePlayed() == 4; }));
    MultyController* view = d->Get<MultyController>("MultyWorld");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->nickName, "Rival");
    ASSERT_TRUE(Pump([&] { return Round()->isPatternPlay && view->isAttackReady; }));
    ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::PATTERNSEND) >= 1; }));

    // The opponent's round: his pattern, a right and a wrong press, and a won round.
    rival.RaiseEvent(Code(EventCode::PATTERNSEND), versus::PatternSendContent(4.5f, {0, 1, 0, 1}), Receivers::Others,
                     true);
    rival.RaiseEvent(Code(EventCode::PATTERN), versus::PatternContent(true, 0), Receivers::Others, true);
    auto* gauge = d->Get<MultyPatternGauge>("Canvas/MultyCanvas/MultyGaugeCanvas/PatternRow/MultyPatternGauge");
    ASSERT_TRUE(gauge);
    ASSERT_TRUE(Pump([&] { return gauge->touchCount() == 1; }));
    Shot("versus-playing");
    EXPECT_TRUE(Shown("Canvas/MultyCanvas/MultyView"));
    // The player's own buttons still take presses while the view plays.
    PressCurrent();
    EXPECT_EQ(Round()->PatternSuccessCount(), 1);
    ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::PATTERN) >= 1; }));
    rival.RaiseEvent(Code(EventCode::SCORE), versus::ScoreContent(true, false, 700), Receivers::Others, true);
    ASSERT_TRUE(Pump([&] { return view->localBreakPlanetCount == 1; }));

    // The player stops pressing: his round runs out, the attack fails, the result opens.
    ASSERT_TRUE(Pump([&] { return Shown(kResultPanel); }, 20000));
    ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::GAMEEND) == 1; }));
    auto* result = d->Get<MultyGameOverPanel>(kResultPanel);
    EXPECT_EQ(result->otherBreakCount(), 1);  // the view's own count: he is still playing
    EXPECT_EQ(result->otherScore(), 700);
    EXPECT_EQ(result->playerBreakCount(), 0);
    EXPECT_EQ(result->MarkShown(), "lose");
    EXPECT_TRUE(Shown("Canvas/MultyGameOverPanel/PlayerLoseImage"));
    EXPECT_TRUE(Shown("Canvas/MultyGameOverPanel/OtherWinImage"));
    EXPECT_FALSE(Shown("Canvas/MultyGameOverPanel/DrawImage"));
    Shot("versus-result-lose");

    ASSERT_TRUE(d->Tap("Canvas/MultyGameOverPanel/CloseButton"));
    ASSERT_TRUE(Pump([&] { return !rec.left.empty(); }));
    ASSERT_TRUE(Pump([&] { return GameSceneActive() && !GameScene::isMulty && Shown(ScenePaths::kStartButton); }));
}

INSTANTIATE_TEST_SUITE_P(Languages, VersusMatch, ::testing::Values(23, 10));

TEST_F(VersusFlow, NoOpponentInThirtySecondsFailsAndCloses) {
    BootToHome();
    ASSERT_TRUE(d->Tap(kVersusButton));
    ASSERT_TRUE(Pump([&] { return NetworkController::Client()->InRoom(); }));
    d->StepSeconds(29.5);
    EXPECT_EQ(Link()->state(), MatchingState::Finding);
    d->StepSeconds(0.6);
    EXPECT_EQ(Link()->state(), MatchingState::Fail);
    EXPECT_EQ(LinkText("MatchingText"), "Matching failed");
    EXPECT_EQ(d->Get<Image>(std::string(kLinkPanel) + "/LoadingBar")->sprite, Link()->_loadingBarRedSprite);
    EXPECT_FALSE(d->Get<Button>(std::string(kLinkPanel) + "/BackButton")->interactable());
    Shot("versus-failed");
    ASSERT_TRUE(Pump([&] { return !NetworkController::Client()->IsConnected(); }));
    d->StepSeconds(1.6);
    EXPECT_FALSE(Shown(kLinkPanel));
}

TEST_F(VersusFlow, BackButtonLeavesAndDisconnects) {
    BootToHome();
    ASSERT_TRUE(d->Tap(kVersusButton));
    ASSERT_TRUE(Pump([&] { return NetworkController::Client()->InRoom(); }));
    ASSERT_TRUE(d->Tap(std::string(kLinkPanel) + "/BackButton"));
    EXPECT_FALSE(Shown(kLinkPanel));
    ASSERT_TRUE(Pump([&] { return !NetworkController::Client()->IsConnected(); }));
    // The next time the opponent is the silhouette again.
    ASSERT_TRUE(d->Tap(kVersusButton));
    EXPECT_EQ(LinkText("OtherIdText"), "");
    EXPECT_EQ(Link()->state(), MatchingState::Finding);
}

class VersusLinks : public VersusFlow {
protected:
    MultyController* view = nullptr;

    // The game goes through `gamePort` (a proxy or the server), the rival through `rivalPort`.
    void MatchAndStart(std::uint16_t gamePort, std::uint16_t rivalPort = 0) {
        Settings::Set(Settings::kRealtimeServer, "127.0.0.1:" + std::to_string(gamePort));
        BootToHome();
        ASSERT_TRUE(d->Tap(kVersusButton));
        ASSERT_TRUE(Pump([&] { return NetworkController::Client()->InRoom(); }));
        RivalJoins(rivalPort);
        ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::START) > 0; }, 12000));
        rival.RaiseEvent(Code(EventCode::START), versus::StartContent(1), Receivers::All, true);
        view = d->Get<MultyController>("MultyWorld");
        ASSERT_TRUE(view);
        ASSERT_TRUE(Pump([&] { return GameScene::isMulty && Round()->isPatternPlay && view->isAttackReady; }));
    }
    // Plays correctly (the player's own game goes on) for `seconds` of game time.
    void PlayFor(double seconds) {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames; ++i) {
            d->Step();
            rival.Dispatch();
            PatternGauge* g = Gauge();
            if (Round()->isPatternPlay && !g->patternList().empty() && !g->IsTouchEnd()) PressCurrent();
        }
    }
    // The rival plays one won round of 700 points.
    void RivalWinsARound() {
        rival.RaiseEvent(Code(EventCode::PATTERNSEND), versus::PatternSendContent(4.5f, {0, 1}), Receivers::Others,
                         true);
        rival.RaiseEvent(Code(EventCode::PATTERN), versus::PatternContent(true, 0), Receivers::Others, true);
        rival.RaiseEvent(Code(EventCode::PATTERN), versus::PatternContent(true, 1), Receivers::Others, true);
        rival.RaiseEvent(Code(EventCode::SCORE), versus::ScoreContent(true, true, 700), Receivers::Others, true);
    }
};

TEST_F(VersusLinks, ACutLinkReconnectsAndTheMissedEventsArrive) {
    TcpProxy proxy(server.Port());
    MatchAndStart(proxy.Port());
    // The link dies and stays dead for a moment (nothing passes the proxy, so the first attempts
    // to come back hang); the rival plays on meanwhile and the server keeps his events.
    proxy.SetFrozen(true);
    proxy.CutAll();
    bool sawReconnecting = false;
    auto watch = [&] {
        if (Shown("Canvas/MultyCanvas/ReconnectingText")) {
            if (!sawReconnecting) Shot("versus-reconnecting");
            sawReconnecting = true;
        }
    };
    ASSERT_TRUE(Pump([&] {
        watch();
        return !rec.left.empty();
    }));
    EXPECT_TRUE(rec.leftDropped.back());
    RivalWinsARound();
    Pump(
        [&] {
            watch();
            return false;
        },
        800);
    EXPECT_TRUE(sawReconnecting);
    EXPECT_EQ(view->localBreakPlanetCount, 0);  // his round is still on the server
    proxy.SetFrozen(false);
    ASSERT_TRUE(Pump([&] { return view->localBreakPlanetCount == 1; }, 15000));
    EXPECT_EQ(view->localAddedScore, 700);
    EXPECT_FALSE(NetworkController::Instance()->IsReconnecting());
    EXPECT_FALSE(Shown("Canvas/MultyCanvas/ReconnectingText"));
    EXPECT_FALSE(Shown("Canvas/MultyCanvas/OpponentLeftText"));
    ASSERT_TRUE(Pump([&] { return !rec.entered.empty(); }));  // the seat was taken back

    // The game's own events reach the rival again, and the match ends with both sides agreeing.
    const int sentBefore = EventsOf(EventCode::PATTERNSEND) + EventsOf(EventCode::SCORE);
    ASSERT_TRUE(Pump([&] { return Shown("Canvas/MultyGameOverPanel"); }, 20000));
    ASSERT_TRUE(Pump([&] { return EventsOf(EventCode::GAMEEND) == 1; }));
    EXPECT_GT(EventsOf(EventCode::PATTERNSEND) + EventsOf(EventCode::SCORE), sentBefore);
    EXPECT_EQ(EventsOf(EventCode::JOIN), 1);
    auto* result = d->Get<MultyGameOverPanel>("Canvas/MultyGameOverPanel");
    EXPECT_EQ(result->otherBreakCount(), 1);
    EXPECT_EQ(result->otherScore(), 700);
    const auto& end = rec.events.back();
    ASSERT_EQ(end.code, Code(EventCode::GAMEEND));
    EXPECT_EQ(versus::ValueText(end.content.at(0)), std::to_string(result->playerScore()));
    EXPECT_EQ(versus::ValueText(end.content.at(2)), std::to_string(result->playerBreakCount()));
}

TEST_F(VersusLinks, AnOpponentGonePastTheGraceWindowIsNoticed) {
    TcpProxy rivalProxy(server.Port());
    MatchAndStart(server.Port(), rivalProxy.Port());
    RivalWinsARound();
    ASSERT_TRUE(Pump([&] { return view->localBreakPlanetCount == 1; }));
    rivalProxy.CutAll();
    ASSERT_TRUE(Pump([&] { return view->isAttackReady; }));
    // Dropped: he may come back for a while, and nothing shows yet.
    PlayFor(5);
    EXPECT_FALSE(Shown("Canvas/MultyCanvas/OpponentLeftText"));
    EXPECT_FALSE(NetworkController::Instance()->IsOpponentGone());
    PlayFor(NetworkController::kOpponentGraceSeconds);
    ASSERT_FALSE(Shown("Canvas/MultyGameOverPanel"));
    ASSERT_TRUE(NetworkController::Instance()->IsOpponentGone());
    EXPECT_TRUE(Shown("Canvas/MultyCanvas/OpponentLeftText"));
    Shot("versus-opponent-left");
    // The local game still runs to its own end; the result uses what the view counted.
    ASSERT_TRUE(Pump([&] { return Shown("Canvas/MultyGameOverPanel"); }, 20000));
    auto* result = d->Get<MultyGameOverPanel>("Canvas/MultyGameOverPanel");
    EXPECT_EQ(result->otherBreakCount(), 1);
    EXPECT_EQ(result->otherScore(), 700);
}

}  // namespace
}  // namespace ob::test
