// The network controller's handling of the opponent's events on a small versus rig (own planet
// list, the view's controller, pattern and planets), and a match against a real orbit-server
// with a second client as the opponent.
#include "versus/NetworkController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RecordingListener.h"
#include "ServerProcess.h"
#include "data/DataController.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Settings.h"
#include "platform/services/RealtimeWebSocketClient.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/QuestController.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/PlanetController.h"
#include "support/TestDriver.h"
#include "versus/MultyController.h"
#include "versus/MultyPatternController.h"
#include "versus/MultyPatternGauge.h"
#include "versus/VersusEvents.h"

namespace ob {
namespace {

// Events travel as plain bytes, so the enum has to be converted before it goes to OnEvent or
// RaiseEvent.
constexpr std::uint8_t Code(EventCode c) { return static_cast<std::uint8_t>(c); }

// Builds the versus objects by hand and links them through their public fields, with no scene
// file. GoogleTest makes a new rig for each test, but DataController, Settings, the log sinks and
// GameScene::isMulty are reached statically, so the destructor has to undo what would leak into
// the next test.
struct VersusRig : ::testing::Test {
    // Declared first, so it is built before the constructor body creates any object and destroyed
    // after the other members.
    test::TestDriver d;
    NetworkController* nc = nullptr;
    MultyController* view = nullptr;
    MultyPatternController* pattern = nullptr;
    MultyPatternGauge* gauge = nullptr;
    PlanetController* own = nullptr;
    PlanetController* viewPlanets = nullptr;
    GameShowController* show = nullptr;
    // Text of each line logged on the "network" channel, whatever its level. Tests count these to
    // see that an event was refused.
    std::vector<std::string> errors;
    int sink = 0;

    VersusRig() {
        DataController::Create();
        QuestController::Create();
        TimeController::Create();
        // The local player's name. The JOIN test relies on it to recognise the player's own event,
        // and the server test to predict the room name.
        DataController::Instance()->playerData.nickName = "Nova";
        GameScene::isMulty = false;
        // The callback captures this, so the sink must be removed before the rig is gone; the
        // destructor does that first.
        sink = Log::AddSink([this](const LogLine& line) {
            if (line.channel == "network") errors.emplace_back(line.text);
        });

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* gaugeObject = RectTransform::Create("MultyGauge", canvas)->gameObject();
        RectTransform* block = RectTransform::Create("Block", gaugeObject);
        block->gameObject()->AddComponent<Image>();
        // The block is handed to the gauge as its base image and stays inactive. It is not one of
        // the pattern images the tests count.
        block->gameObject()->SetActive(false);

        GameObject* versus = GameObject::Create("Versus");
        // Two separate planet lists: the player's own and the one for the view of the opponent.
        // Most checks here are about which of them grows.
        own = GameObject::Create("OwnPlanets", versus)->AddComponent<PlanetController>();
        viewPlanets = GameObject::Create("ViewPlanets", versus)->AddComponent<PlanetController>();
        view = versus->AddComponent<MultyController>();
        pattern = versus->AddComponent<MultyPatternController>();
        gauge = gaugeObject->AddComponent<MultyPatternGauge>();
        // Gauge and pattern controller refer to each other, and so do pattern controller and view,
        // so the links can be set only once all of them exist.
        gauge->_patternBaseImageObject = block->gameObject();
        gauge->_patternController = pattern;
        pattern->_patternGauge = gauge;
        pattern->_multyController = view;
        view->_planetController = viewPlanets;
        view->_multyPatternController = pattern;
        show = versus->AddComponent<GameShowController>();
        nc = versus->AddComponent<NetworkController>();
        nc->_gameShowController = show;
        nc->_planetController = own;
        nc->_multyController = view;
        nc->_multyPatternController = pattern;
        nc->_multyPattern = gauge;
        // One frame runs after all links are set, so anything the components do at their start
        // finds its partners.
        d.Step();
    }
    ~VersusRig() override {
        Log::RemoveSink(sink);
        // The client is held statically by NetworkController; without the reset the next test
        // would inherit this one's connection.
        NetworkController::ResetClient();
        // Drops the server address and app id of the match test, whose server does not outlive it.
        Settings::Clear();
        GameScene::isMulty = false;
    }
    // Calls the handler directly, with no server and no frame in between, so its effects can be
    // checked as soon as it returns.
    void Receive(EventCode code, RealtimeValues content) { nc->OnEvent(Code(code), content, 2); }
};

TEST_F(VersusRig, ReportedTotalsAndPlanetExtension) {
    // START adds ten planets to the view's list for each stage reported: 10 after stage 3, then 20
    // after stage 5.
    Receive(EventCode::START, {3});
    EXPECT_TRUE(GameScene::isMulty);
    EXPECT_EQ(nc->StagePlayed(), 3);
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 10u);
    Receive(EventCode::START, {5});  // the opponent's START comes too: the view holds both stages
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 20u);
    EXPECT_EQ(nc->StagePlayed(), 5);

    // The own list is filled by the test itself with 10 planets. PLANETSEND then adds ten to both
    // lists: 10 to 20 here, 20 to 30 in the view.
    own->SetStagePlanetList(5);
    Receive(EventCode::PLANETSEND, {12});
    EXPECT_EQ(own->stagePlanetList.size(), 20u);
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 30u);

    // The seconds travel as text and must be parsed to a float, while score and planet count are
    // whole numbers.
    Receive(EventCode::GAMEEND, {1200, std::string("35.5"), 7});
    EXPECT_EQ(view->totalScore, 1200);
    EXPECT_FLOAT_EQ(view->aliveTime, 35.5f);
    EXPECT_EQ(view->breakPlanetCount, 7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersusRig, BadEventsAreLoggedAndChangeNothing) {
    // These good events set the state that each bad one must leave alone: stage 3, ten planets per
    // list, score 100, one broken planet and the pattern 0, 1, 1.
    Receive(EventCode::START, {3});
    own->SetStagePlanetList(3);
    Receive(EventCode::GAMEEND, {100, std::string("2.5"), 1});
    Receive(EventCode::PATTERNSEND, {std::string("4.5"), 0, 1, 1});
    // A copy, not a reference, since it is compared with the live data at the end.
    const PlayerData saved = DataController::Instance()->playerData;
    struct Case {
        const char* name;
        EventCode code;
        RealtimeValues content;
    };
    // Several cases begin with a valid value. "GAMEEND bad seconds" carries the score 5000, so a
    // handler that applied fields as it read them would leave 5000 where 100 is expected.
    const Case cases[] = {
        {"START without stage", EventCode::START, {}},
        {"START negative", EventCode::START, {-3}},
        {"START huge", EventCode::START, {std::string("99999999999")}},
        {"PLANETSEND text", EventCode::PLANETSEND, {std::string("many")}},
        {"PLANETSEND boolean", EventCode::PLANETSEND, {true}},
        {"GAMEEND short", EventCode::GAMEEND, {5000}},
        {"GAMEEND bad seconds", EventCode::GAMEEND, {5000, std::string("1,5"), 3}},
        {"LEFT negative planets", EventCode::LEFT, {5000, std::string("1.5"), -3}},
        {"PATTERNSEND overlong", EventCode::PATTERNSEND, RealtimeValues(200, RealtimeValue(1))},
        {"PATTERNSEND bad value", EventCode::PATTERNSEND, {std::string("3"), 0, 9}},
        {"PATTERN bad button", EventCode::PATTERN, {true, 5}},
        {"PATTERN missing button", EventCode::PATTERN, {true}},
        {"SCORE unparsable", EventCode::SCORE, {std::string("lots"), 100}},
        {"JOIN overlong nickname", EventCode::JOIN, {std::string(100, 'x'), std::string("12101")}},
        {"JOIN missing character", EventCode::JOIN, {std::string("Rival")}},
    };
    for (const auto& c : cases) {
        errors.clear();
        Receive(c.code, c.content);
        // Exactly one line: an event dropped in silence fails here, and so does one reported
        // twice.
        EXPECT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(own->stagePlanetList.size(), 10u) << c.name;
        EXPECT_EQ(viewPlanets->stagePlanetList.size(), 10u) << c.name;
        EXPECT_EQ(nc->StagePlayed(), 3) << c.name;
        EXPECT_EQ(view->totalScore, 100) << c.name;
        EXPECT_EQ(view->breakPlanetCount, 1) << c.name;
        EXPECT_EQ(gauge->patternList(), (std::vector<int>{0, 1, 1})) << c.name;
        EXPECT_EQ(gauge->touchCount(), 0) << c.name;
        EXPECT_FALSE(nc->IsMatched()) << c.name;
        EXPECT_TRUE(view->nickName.empty()) << c.name;
    }
    errors.clear();
    nc->OnEvent(77, {1}, 2);  // an unknown code
    EXPECT_EQ(errors.size(), 1u);
    const PlayerData& now = DataController::Instance()->playerData;
    EXPECT_EQ(now.gold, saved.gold);
    EXPECT_EQ(now.currentStageNumber, saved.currentStageNumber);
    EXPECT_EQ(now.nickName, saved.nickName);
}

TEST_F(VersusRig, JoinMatchesOnceAndNeverWithOneself) {
    // The sender has the player's own nickname, so this must not count as finding an opponent.
    Receive(EventCode::JOIN, {std::string("Nova"), std::string("12101")});
    EXPECT_FALSE(nc->IsMatched());
    Receive(EventCode::JOIN, {std::string("Rival"), std::string("12102")});
    EXPECT_TRUE(nc->IsMatched());
    EXPECT_EQ(view->nickName, "Rival");
    EXPECT_EQ(view->charName, "12102");
    Receive(EventCode::JOIN, {std::string("Other"), std::string("12103")});
    EXPECT_EQ(view->nickName, "Rival");
    // Three JOINs were delivered, but the count stands at 2. The third changed neither the name
    // nor the match.
    EXPECT_EQ(nc->JoinsReceived(), 2);
}

TEST_F(VersusRig, MirrorGaugeReplaysPresses) {
    // The first value is the time for the pattern, 4 seconds as text; the rest are the buttons, so
    // three images appear.
    Receive(EventCode::PATTERNSEND, {std::string("4"), 0, 1, 0});
    EXPECT_FLOAT_EQ(pattern->touchTime, 4);
    EXPECT_TRUE(pattern->isTimeFlow);
    ASSERT_EQ(gauge->patternImages().size(), 3u);
    struct Press {
        int button;
        float timeLost;
        int success;
    };
    // The expected buttons are 0, 1, 0 and each press is 0. The second one misses: it costs 0.2
    // seconds (4 to 3.8) and leaves the success count at 1, yet it still moves on to the next
    // button.
    const Press presses[] = {{0, 0, 1}, {0, 0.2f, 1}, {0, 0, 2}};  // right, wrong (expected blue), right
    float time = pattern->touchTime;
    int shown = 3;
    // No frame is stepped inside this loop, so the running clock takes nothing away and a change
    // in touchTime comes from the press alone.
    for (const auto& p : presses) {
        Receive(EventCode::PATTERN, {true, p.button});
        time -= p.timeLost;
        EXPECT_NEAR(pattern->touchTime, time, 1e-5);
        EXPECT_EQ(gauge->successCount(), p.success);
        // Each press uses up an image, right or wrong, so the count goes 2, 1, 0.
        EXPECT_EQ(gauge->patternImages().size(), static_cast<size_t>(--shown));
    }
    // The end is reached by the number of presses, three, and not by the successes, which are two.
    EXPECT_TRUE(gauge->IsTouchEnd());
    Receive(EventCode::PATTERN, {false, 1});  // nothing left to press
    EXPECT_NEAR(pattern->touchTime, time, 1e-5);
    // A new pattern starts over with its images back from the pool.
    Receive(EventCode::PATTERNSEND, {std::string("3.5"), 1, 1});
    EXPECT_EQ(gauge->touchCount(), 0);
    EXPECT_EQ(gauge->patternImages().size(), 2u);
}

TEST_F(VersusRig, ReplayedRoundsCountSuccessesAndEndOnAFailure) {
    Receive(EventCode::START, {2});
    EXPECT_FALSE(view->isAttackReady);
    Receive(EventCode::SCORE, {std::string("100"), 900});  // before the fly-in has ended: dropped
    EXPECT_EQ(view->localBreakPlanetCount, 0);
    // Replayed scores are accepted only after the fly-in, so enough game time has to pass first.
    d.StepSeconds(1.2);
    ASSERT_TRUE(view->isAttackReady);

    // The first value decides how the round ends: "100" leads to a perfect clear here and "30"
    // further down to the end of the game. The second value is the score added.
    Receive(EventCode::SCORE, {std::string("100"), 900});
    EXPECT_EQ(view->localBreakPlanetCount, 1);
    EXPECT_EQ(view->localAddedScore, 900);
    Receive(EventCode::SCORE, {std::string("75"), 500});  // the view is busy: dropped
    EXPECT_EQ(view->localBreakPlanetCount, 1);
    d.Step(2);
    EXPECT_TRUE(view->isPerpect());
    EXPECT_EQ(view->gameClearState(), GameClearState::Clear);
    // The frame limit turns a replay that never finishes into a failure instead of a hang.
    ASSERT_TRUE(d.StepUntil([&] { return view->isAttackReady; }, 600));
    // localBreakPlanetCount rises as soon as the event arrives, while breakedPlanetCount is
    // checked once the replay has caught up.
    EXPECT_EQ(view->breakedPlanetCount(), 1);
    EXPECT_EQ(view->gameCycleState(), MultyGameCycle::TouchWait);

    Receive(EventCode::SCORE, {std::string("30"), 200});
    EXPECT_EQ(view->localBreakPlanetCount, 1);
    // The failure has been received but not yet shown, so the opponent stays alive until the
    // replay reaches End.
    EXPECT_TRUE(view->isAlive);
    ASSERT_TRUE(d.StepUntil([&] { return view->gameCycleState() == MultyGameCycle::End; }, 600));
    EXPECT_FALSE(view->isAlive);
    EXPECT_EQ(view->breakedPlanetCount(), 1);
    // End is final: further frames must not bring the view back to waiting for a touch.
    d.Step(30);
    EXPECT_EQ(view->gameCycleState(), MultyGameCycle::End);
}

TEST_F(VersusRig, TheHostExtendsBothListsEveryTenPlanets) {
    Receive(EventCode::START, {1});
    own->SetStagePlanetList(1);
    // Set by hand because no room is created here; in a real match the player who opens the room
    // becomes host.
    nc->isHost = true;
    // Invokes the listener as the show controller would for each new planet. Up to 8 the ten
    // planets suffice and nothing is added.
    for (int cycle = 1; cycle <= 8; ++cycle) show->OnPrepareVersusPlanetListener.Invoke(cycle);
    EXPECT_EQ(own->stagePlanetList.size(), 10u);
    show->OnPrepareVersusPlanetListener.Invoke(9);  // the 9th planet became current
    EXPECT_EQ(own->stagePlanetList.size(), 20u);
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 20u);
    // The same step one block later: 9 extends 10 to 20 and 19 extends 20 to 30, each time one
    // short of the number at which the list would run out.
    show->OnPrepareVersusPlanetListener.Invoke(19);
    EXPECT_EQ(own->stagePlanetList.size(), 30u);
}

TEST_F(VersusRig, ANonHostAheadOfTheHostNeverRunsOutAndKeepsTheListsEven) {
    // isHost is left untouched, so this side must wait for the host's blocks. Sizes of own list
    // and view go 10/10, then 20/10 after the own extension, 20/20 after the late block and 30/30
    // after the next.
    Receive(EventCode::START, {1});
    own->SetStagePlanetList(1);
    show->OnPrepareVersusPlanetListener.Invoke(9);
    EXPECT_EQ(own->stagePlanetList.size(), 10u);     // the host's block is on its way
    show->OnPrepareVersusPlanetListener.Invoke(10);  // it is not here yet: extend on our own
    EXPECT_EQ(own->stagePlanetList.size(), 20u);
    // The controller has to remember that it already extended by itself; adding this block to the
    // own list too would leave it ten planets ahead of the view.
    Receive(EventCode::PLANETSEND, {12});  // the host's block for that place goes to the view only
    EXPECT_EQ(own->stagePlanetList.size(), 20u);
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 20u);
    Receive(EventCode::PLANETSEND, {40});  // the next one arrives in time: both grow
    EXPECT_EQ(own->stagePlanetList.size(), 30u);
    EXPECT_EQ(viewPlanets->stagePlanetList.size(), 30u);
}

TEST_F(VersusRig, CyclesPastTheStagesListKeepItsLastPatternCount) {
    auto* round = GameObject::Create("Round")->AddComponent<GameController>();
    round->InitGameCtrler();
    const std::vector<int32_t>& counts = round->patternCountList();
    // Checked with ASSERT because the loop below indexes the list directly.
    ASSERT_EQ(counts.size(), static_cast<size_t>(PlanetController::MAXPLANETCOUNT));
    for (int cycle = 0; cycle < 10; ++cycle)
        EXPECT_EQ(round->GetPatternCount(cycle), counts[static_cast<size_t>(cycle)]);
    // Indices 0 to 9 are in the list, so 10 is the first one past its end. Versus matches can go
    // on that long because their planet lists keep growing.
    for (int cycle : {10, 11, 19, 250}) EXPECT_EQ(round->GetPatternCount(cycle), counts.back()) << cycle;
    // A negative cycle gives 0 and must not be used as an index.
    EXPECT_EQ(round->GetPatternCount(-1), 0);
}

// Dispatches the engine (the controller's client) and the opponent's client until `done`.
bool PumpBoth(test::TestDriver& d, RealtimeClient& other, const std::function<bool()>& done, int timeoutMs = 5000) {
    // The server is a separate process, so the limit is real time and not a number of frames. The
    // steady clock is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Both sides handle their events before done is asked, so the condition sees the results
        // of this pass.
        d.Step();
        other.Dispatch();
        if (done()) return true;
        // Gives the server and the network time to work instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(VersusRig, MatchAgainstARealServer) {
    test::ServerProcess server;
    ASSERT_TRUE(server.Running());
    // Address and app id must be set before the controller connects. The port comes from the
    // server process that was just started.
    Settings::Set(Settings::kRealtimeServer, "127.0.0.1:" + std::to_string(server.Port()));
    Settings::Set(Settings::kRealtimeAppId, server.ClientSettings().appId);

    nc->TryConnectMasterServer();
    RealtimeClient* client = NetworkController::Client();
    // The rival does not exist yet, so the controller's own client fills the second place. InRoom
    // is asked once more in case it became true right at the deadline.
    ASSERT_TRUE(PumpBoth(d, *client, [&] { return client->InRoom(); }) || client->InRoom());
    EXPECT_TRUE(nc->isHost);
    const std::string room = nc->RoomName();
    // rfind with position 0 matches at the start only, so this is a prefix test.
    EXPECT_EQ(room.rfind("Nova_Room", 0), 0u) << room;
    // "Nova_Room" has 9 characters, so the rest is the number: "Nova_Room42" gives 42. Without
    // digits stoi throws and the test fails.
    const int suffix = std::stoi(room.substr(9));
    EXPECT_GE(suffix, 0);
    EXPECT_LE(suffix, 99);

    RealtimeWebSocketClient rival;
    test::RecordingListener rec;
    rival.SetListener(&rec);
    rival.SetNickname("Rival");
    ASSERT_TRUE(rival.Connect(server.ClientSettings()));
    ASSERT_TRUE(PumpBoth(d, rival, [&] { return rec.connected > 0; }));
    // The name matters only if a new room has to be made. That created stays 0 and the room name
    // equals Nova's shows that the rival joined the open room.
    ASSERT_TRUE(rival.JoinRandomOrCreateRoom("Rival_Room1", 2));
    ASSERT_TRUE(PumpBoth(d, rival, [&] { return rec.joined > 0; }));
    EXPECT_EQ(rec.created, 0);
    EXPECT_EQ(rival.RoomName(), room);
    // The rival is a bare client without a NetworkController, so the test sends its JOIN itself.
    rival.RaiseEvent(Code(EventCode::JOIN), versus::JoinContent("Rival", "12102"), Receivers::Others, true);

    ASSERT_TRUE(PumpBoth(d, rival, [&] { return nc->IsMatched() && !rec.openChanges.empty(); }));
    // The condition is never true, so this runs the full 300 ms and its result is ignored. A
    // duplicate JOIN would turn up in that time and spoil the counts below.
    PumpBoth(
        d, rival, [] { return false; }, 300);  // anything more would arrive now
    int joins = 0;
    for (const auto& e : rec.events)
        if (e.code == Code(EventCode::JOIN)) {
            ++joins;
            EXPECT_EQ(versus::ValueText(e.content.at(0)), "Nova");
        }
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(nc->JoinsReceived(), 1);
    EXPECT_FALSE(rec.openChanges.back());  // closed once both are inside
    EXPECT_EQ(view->nickName, "Rival");

    // The room is left first and the connection closed after it. The wait covers both ends: the
    // client is disconnected and the rival has been told.
    nc->LeftRoom();
    nc->DisconnectToServer();
    ASSERT_TRUE(PumpBoth(d, rival, [&] { return !client->IsConnected() && !rec.left.empty(); }));
    EXPECT_FALSE(rec.leftDropped.back());  // a goodbye, not a lost link
}

}  // namespace
}  // namespace ob
