// The character screens on the real game scene: the draw paid with gold, the second pick after a
// video (kept across visits), the select panel and the character the next game plays. Gold and
// owned characters are set up front through the game's own save code, in a fresh data folder.
#include <nlohmann/json.hpp>

#include "app/CharactersDump.h"
#include "e2e/E2EScenes.h"
#include "frame/CustomText.h"
#include "frame/RequestMessagePanel.h"
#include "platform/services/RewardedAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CharacterBox.h"
#include "progression/CharacterDrawPanel.h"
#include "progression/CharacterSelectPanel.h"
#include "progression/CircularScrollView.h"
#include "scenes/CharacterPaths.h"

namespace ob::test {
namespace {

namespace P = CharacterPaths;

// A video service that is ready when told and plays every video to its end at once.
class ReadyAds final : public RewardedAdService {
public:
    // Read on each IsReady call, whatever the id, so a change takes effect at the next question.
    bool ready = true;
    // Counts the videos really started, which lets a test tell a watched video from a chance kept
    // from before.
    int shown = 0;
    void Initialize(const std::string&) override {}
    bool IsReady(const std::string&) const override { return ready; }
    // Both notices go out before Show returns. A test can therefore check what a finished video
    // brings right after the tap, without stepping frames.
    void Show(const std::string& id) override {
        ++shown;
        NotifyStart(id);
        NotifyFinish(id, AdShowResult::Finished);
    }
};

// Shared steps for the character screens. The usual order is WithVideos if wanted, then Boot,
// OpenDraw and Pick. The accessors look their component up by path on each call, so they keep
// working after a scene is loaded anew, but a box can't be found by its path while it is in
// flight.
class CharacterFlow : public GameFlow {
protected:
    ReadyAds ads;

    // The game is taken down first, while the service is still registered. The registration is
    // cleared after that, because it holds a plain pointer to the ads member, which is destroyed
    // with this fixture.
    void TearDown() override {
        GameFlow::TearDown();
        RewardedAdService::SetCurrent(nullptr);
    }
    // Called ahead of Boot by the tests that use it. Without it these tests run with no video
    // ready, so the reward offers no second pick.
    void WithVideos() { RewardedAdService::SetCurrent(&ads); }

    // Stores the player's gold (and owned characters) the way the game saves, then boots home.
    void Boot(int gold, std::vector<std::string> owned = {}, int language = 0) {
        DataController* data = DataController::Instance();
        data->playerData.gold = gold;
        for (const std::string& n : owned) data->playerData.openedCharacterHash.insert(n);
        data->SavePlayerData();
        // Zero leaves the language as it is and writes no option data.
        if (language) {
            data->SetLanguage(language);
            data->SaveOptionData();
        }
        BootToHome();
    }
    CharacterDrawPanel* Draw() const { return d->Get<CharacterDrawPanel>(P::kDrawPanel); }
    CharacterSelectPanel* Select() const { return d->Get<CharacterSelectPanel>(P::kSelectPanel); }
    CircularScrollView* Ring() const { return d->Get<CircularScrollView>(P::kSelectList); }
    std::string BoxPath(int i) const { return std::string(P::kDrawBoxes) + "/Box" + std::to_string(i); }
    CharacterBox* Box(int i) const { return d->Get<CharacterBox>(BoxPath(i)); }
    std::string Sub(const char* panel, const char* child) const { return std::string(panel) + "/" + child; }
    int Gold() const { return DataController::Instance()->playerData.gold; }

    void OpenDraw() {
        // The chooser stays open under a draw that was started from it. On a second visit it is
        // already on screen, so the home button is tapped only when it is not.
        if (!Shown(P::kChooser)) {
            ASSERT_TRUE(d->Tap(P::kDrawButton));
        }
        ASSERT_TRUE(Shown(P::kChooser));
        ASSERT_TRUE(d->Tap(P::kChooserChar));
        d->Step(2);
        ASSERT_TRUE(Shown(P::kDrawPanel));
        // A visit must begin with six closed boxes; a box left open by an earlier visit would be
        // caught here.
        for (int i = 0; i < 6; ++i) ASSERT_EQ(Box(i)->state, BoxState::Wait) << "box " << i;
    }
    // Taps a box and, for the paid pick, confirms; then flies the box and reveals the prize.
    void Pick(int i, bool paid = true) {
        ASSERT_TRUE(d->Tap(BoxPath(i) + "/TouchArea"));
        // The free pick after a video skips the question, so with paid set to false the tap on the
        // box has to start the flight by itself.
        if (paid) {
            ASSERT_TRUE(Shown(P::kPickRequest));
            ASSERT_TRUE(d->Tap(Sub(P::kPickRequest, P::kRequestYes)));
        }
        ASSERT_TRUE(Draw()->isPicking());
        // Two waits, because two things happen in turn: the box flies to the centre, then the
        // reveal runs and brings up its close button. Tapping that button earlier would find
        // nothing to tap.
        ASSERT_TRUE(d->StepUntil([this] { return !Draw()->isPicking(); }, 40));
        ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kRewardClose); }, 40)) << "the reveal shows the buttons";
    }
    // Decodes the key of the newest pick into its type, number and count. It needs at least one
    // pick, since an empty list has no last element.
    ItemArgs LastPrize() const { return CharacterDrawPanel::PrizeFromKey(Draw()->picks().back()); }
    const CharacterData* CentredCharacter() const {
        return dynamic_cast<const CharacterData*>(Ring()->GetCenteredBox()->Data());
    }
    void CentreOn(const std::string& number) {
        // Moves one box at a time and lets each slide come to rest before the centre is read
        // again. Nine moves at most, so a number that is not in the ring ends in the assertion
        // below and not in an endless loop.
        for (int i = 0; i < 9 && CentredCharacter()->number != number; ++i) {
            Ring()->MoveOneUnitDown();
            d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 80);
        }
        ASSERT_EQ(CentredCharacter()->number, number);
        // The unit move does not snap: let the panel take the centred one as a stopped list would.
        Select()->SetCenterCharacterData(CentredCharacter());
    }
};

TEST_F(CharacterFlow, ExactlyTwoThousandGoldPaysThePickAndLeavesNothing) {
    // Exactly the price of one pick: the edge case where the gold just suffices and 0 is left.
    Boot(2000);
    OpenDraw();
    Shot("draw_row_closed");
    EXPECT_EQ(d->Get<Text>(P::kDrawGold)->text, "2000");
    ASSERT_TRUE(d->Tap(BoxPath(1) + "/TouchArea"));
    ASSERT_TRUE(Shown(P::kPickRequest));
    const std::string asked = d->Get<RequestMessagePanel>(P::kPickRequest)->requestMessageText->text;
    // The price has to appear in the question, and the |X| placeholder it replaces must be gone.
    EXPECT_NE(asked.find("2000"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("|X|"), std::string::npos);
    EXPECT_EQ(Gold(), 2000) << "nothing is taken before the yes";
    // Taken before the yes, because the flight moves the box under another parent, where Box(1)
    // would not find it.
    CharacterBox* picked = Box(1);
    ASSERT_TRUE(d->Tap(Sub(P::kPickRequest, P::kRequestYes)));
    // The gold, both labels and the counters are checked before any further step, so the payment
    // has to happen with the yes and not when the box lands.
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGoldText)->text, "0") << "the home gold follows";
    EXPECT_EQ(d->Get<Text>(P::kDrawGold)->text, "0");
    EXPECT_EQ(Draw()->lottoCount, 1);
    EXPECT_EQ(DataController::Instance()->playerData.recordData->useGold, 2000);
    EXPECT_EQ(DataController::Instance()->playerData.recordData->lottoCount, 1);
    // Half a second of interface time to the centre, growing to one and a half.
    RectTransform* box = picked->rectTransform;
    d->Step(7);
    Shot("draw_flight");
    // Halfway from 1 to 1.5 is 1.25, and the bounds allow 0.1 to either side. Seven frames
    // therefore have to bring the flight to about its middle.
    const float midScale = box->transform().localScale.x;
    EXPECT_GT(midScale, 1.15f);
    EXPECT_LT(midScale, 1.35f);
    EXPECT_EQ(box->gameObject()->parent()->name, "FlightLayer");
    ASSERT_TRUE(d->StepUntil([this] { return !Draw()->isPicking(); }, 12)) << "the flight lasts 0.5 s";
    EXPECT_TRUE(Shown(P::kReward));
    EXPECT_EQ(box->gameObject()->parent()->name, "Boxes") << "the box is back in its row";
    // The scale goes back to exactly 1, or the box would stay enlarged in its row.
    EXPECT_EQ(box->transform().localScale.x, 1);
    ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kRewardClose); }, 30));
    EXPECT_EQ(Box(1)->state, BoxState::Open);
    EXPECT_TRUE(Box(1)->gameObject()->activeInHierarchy()) << "the reveal shows the opened box again";
    EXPECT_FALSE(Shown(P::kRewardAds)) << "no video is ready";
    ASSERT_EQ(Draw()->picks().size(), 1u);
    const ItemArgs prize = LastPrize();
    // The prize is random, so the check follows its type. The save is new and holds no tokens,
    // which is why the balance equals the prize itself.
    if (prize.type == ItemType::Token) {
        EXPECT_EQ(DataController::Instance()->playerData.token, prize.count);
    } else {
        EXPECT_TRUE(DataController::Instance()->IsOpenedCharacter(prize.number));
    }

    nlohmann::json dump;
    DumpCharacters(dump);
    // The dump must tell the same story as the panel: the same pick key, and a prize table that
    // still lists six entries after the pick. The current character is still 12101, so winning a
    // character does not choose it.
    EXPECT_EQ(dump["characters"]["draw"]["picks"][0], Draw()->picks()[0]);
    EXPECT_EQ(dump["characters"]["draw"]["prizeTable"].size(), 6u);
    EXPECT_EQ(dump["characters"]["current"], "12101");

    // Closing the reward with no video to offer leaves the draw at once.
    ASSERT_TRUE(d->Tap(P::kRewardClose));
    EXPECT_FALSE(Shown(P::kReward));
    EXPECT_FALSE(Shown(P::kDrawPanel));
    EXPECT_FALSE(Shown(P::kLeaveRequest));
    EXPECT_TRUE(DataController::Instance()->playerData.randomDrawCharacterNumber.empty());
}

TEST_F(CharacterFlow, CancellingThePaidPickTakesNothingAndTooLittleGoldSaysSo) {
    Boot(2000);
    OpenDraw();
    ASSERT_TRUE(d->Tap(BoxPath(4) + "/TouchArea"));
    ASSERT_TRUE(d->Tap(Sub(P::kPickRequest, P::kRequestNo)));
    EXPECT_FALSE(Shown(P::kPickRequest));
    EXPECT_EQ(Gold(), 2000);
    // A no undoes the choice completely: nothing is counted, the current index is back at -1 for
    // no box, and the same box can be tapped again below.
    EXPECT_EQ(Draw()->lottoCount, 0);
    EXPECT_EQ(Draw()->currentIdx(), -1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Box(i)->state, BoxState::Wait) << "box " << i << " still pickable";
    EXPECT_TRUE(Draw()->picks().empty());

    // One gold less leaves 1999, just under the price. The tap now brings the message about
    // missing gold in place of the question.
    DataController::Instance()->UseGold(1, true);
    ASSERT_TRUE(d->Tap(BoxPath(4) + "/TouchArea"));
    EXPECT_TRUE(Shown(P::kNeedGold));
    EXPECT_FALSE(Shown(P::kPickRequest));
    ASSERT_TRUE(d->Tap(Sub(P::kNeedGold, "OKButton")));
    EXPECT_FALSE(Shown(P::kNeedGold));
    EXPECT_EQ(Gold(), 1999);
    EXPECT_EQ(Box(4)->state, BoxState::Wait);

    // The back key is the close button: with too little gold for a pick the draw closes at once,
    // and the chooser under it is the next to close.
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(P::kDrawPanel));
    EXPECT_TRUE(Shown(P::kChooser));
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(P::kChooser));
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "one press, one panel";
}

TEST_F(CharacterFlow, AWonCharacterIsOwnedAtOnceAndTheSelectPanelShowsItWhenTheDrawCloses) {
    // The prizes are drawn at random (a fixed seed): visit until a character comes out.
    Boot(0);
    // The draw is opened from the select panel this time, so that panel is still there when the
    // draw closes and has to show what was won.
    ASSERT_TRUE(d->Tap(P::kSelectButton));
    d->Step(2);
    ASSERT_TRUE(Shown(P::kSelectPanel));
    std::string won;
    // Each visit gets 2000 gold, pays for one pick and leaves. The loop ends at the first
    // character, and 40 visits are the limit so that an unlucky run fails instead of going on for
    // ever.
    for (int visit = 0; visit < 40 && won.empty(); ++visit) {
        DataController::Instance()->GetGold(2000, true);
        ASSERT_TRUE(d->Tap(P::kSelectRaffle));
        d->Step(2);
        ASSERT_TRUE(Shown(P::kDrawPanel));
        // A visit puts one character among its prizes. If a character is won it must be this one,
        // which is compared below.
        const std::string offered = Draw()->inboxCharacterNumber();
        ASSERT_FALSE(offered.empty());
        EXPECT_FALSE(DataController::Instance()->IsOpenedCharacter(offered)) << "only unowned characters are offered";
        // Goes round the six boxes: visit 5 taps box 5 and visit 6 starts again at box 0.
        ASSERT_TRUE(d->Tap(BoxPath(visit % 6) + "/TouchArea"));
        ASSERT_TRUE(d->Tap(Sub(P::kPickRequest, P::kRequestYes)));
        // The prize is read while the box is still flying. It is settled and stored with the yes,
        // so the animation only shows a result that already exists.
        if (LastPrize().type == ItemType::Character) {
            won = LastPrize().number;
            EXPECT_EQ(won, offered);
            EXPECT_TRUE(DataController::Instance()->IsOpenedCharacter(won)) << "owned before the box lands";
            EXPECT_TRUE(DataController::Instance()->IsNewItem(won));
        }
        ASSERT_TRUE(d->StepUntil([this] { return !Draw()->isPicking(); }, 40));
        // Only the winning visit waits for the whole reveal, for its picture. The others try to
        // close at once, and if that tap does not go through they step 20 frames and tap again.
        if (!won.empty()) {
            d->StepUntil([this] { return Shown(P::kRewardClose); }, 40);
            d->Step(8);
            Shot("draw_reveal_character");
        }
        // Closed at once: no video, so the draw closes with it.
        ASSERT_TRUE(d->Tap(P::kRewardClose) || (d->Step(20), d->Tap(P::kRewardClose)));
        ASSERT_FALSE(Shown(P::kDrawPanel));
    }
    ASSERT_FALSE(won.empty()) << "a character came out within the visits";
    ASSERT_TRUE(Shown(P::kSelectPanel));
    // This also hands the character to the panel as the centred one. That fills in the name,
    // enables the choose button and clears the new mark that was set when the character was won.
    CentreOn(won);
    EXPECT_NE(d->Get<Text>(P::kSelectName)->text, "???");
    EXPECT_TRUE(d->Get<Button>(P::kSelectChoose)->interactable());
    GameObject* box = Ring()->GetCenteredBox()->gameObject();
    EXPECT_FALSE(box->FindChild("Lock")->activeSelf()) << "shown unlocked";
    EXPECT_FALSE(DataController::Instance()->IsNewItem(won)) << "looked at: no longer new";
}

TEST_F(CharacterFlow, WithAVideoReadyClosingTheRewardAsksBeforeLeaving) {
    WithVideos();
    Boot(2000);
    OpenDraw();
    Pick(0);
    EXPECT_TRUE(Shown(P::kRewardAds)) << "a video can buy a second pick";
    // No gold is left for another paid pick, but the ready video could still give one. That alone
    // is enough for the draw to ask before it closes.
    ASSERT_TRUE(d->Tap(P::kRewardClose));
    EXPECT_TRUE(Shown(P::kLeaveRequest));
    EXPECT_TRUE(Shown(P::kDrawPanel));
    ASSERT_TRUE(d->Tap(Sub(P::kLeaveRequest, P::kRequestYes)));
    EXPECT_FALSE(Shown(P::kDrawPanel));
    EXPECT_FALSE(Shown(P::kReward));
    // Being offered a video and declining must not start one.
    EXPECT_EQ(ads.shown, 0);
}

TEST_F(CharacterFlow, AWatchedVideoKeepsItsPickForTheNextVisit) {
    WithVideos();
    // Enough for two paid picks, one per visit: 4000 falls to 2000 on the first visit and to 0 on
    // the second. The extra pick comes from the video.
    Boot(4000);
    OpenDraw();
    Pick(2);
    ASSERT_TRUE(d->Tap(P::kRewardAds));
    EXPECT_EQ(ads.shown, 1);
    // The chance is kept in DataController and not in the panel, which is how it can outlast the
    // visit.
    EXPECT_TRUE(DataController::Instance()->lottoChance);
    EXPECT_FALSE(Shown(P::kReward)) << "the finished video puts the reward away";
    // Leave without the second pick: 2000 gold left, so the draw asks first.
    ASSERT_TRUE(d->Tap(P::kDrawClose));
    ASSERT_TRUE(Shown(P::kLeaveRequest));
    ASSERT_TRUE(d->Tap(Sub(P::kLeaveRequest, P::kRequestYes)));
    EXPECT_FALSE(Shown(P::kDrawPanel));
    EXPECT_TRUE(DataController::Instance()->lottoChance) << "the unused pick survives the visit";

    OpenDraw();
    // The count starts again at 0 with each visit, while the kept chance does not.
    EXPECT_EQ(Draw()->lottoCount, 0);
    EXPECT_TRUE(Draw()->picks().empty()) << "a new visit, a new prize table";
    // Before the paid pick a tap asks for gold, chance or not.
    Pick(5);
    EXPECT_EQ(Gold(), 0);
    ASSERT_TRUE(Shown(P::kRewardAds));
    // The same button now spends no new video: it finds the kept chance and only puts the reward
    // away, so the count of shown videos stays at 1.
    ASSERT_TRUE(d->Tap(P::kRewardAds));
    EXPECT_EQ(ads.shown, 1) << "the kept chance needs no new video";
    EXPECT_FALSE(Shown(P::kReward));
    Pick(3, false);
    // The second pick of the visit uses up the chance, so no third one is offered.
    EXPECT_EQ(Draw()->lottoCount, 2);
    EXPECT_FALSE(DataController::Instance()->lottoChance);
    EXPECT_EQ(Gold(), 0) << "the video pick is free";
    ASSERT_EQ(Draw()->picks().size(), 2u);
    EXPECT_NE(Draw()->picks()[0], Draw()->picks()[1]) << "no prize twice in a visit";
    EXPECT_FALSE(Shown(P::kRewardAds)) << "two picks are the most a visit gives";
    // A third tap only logs.
    ASSERT_TRUE(d->Tap(P::kRewardClose));
}

TEST_F(CharacterFlow, WithEveryCharacterOwnedTheBoxesHoldSixTokenPrizes) {
    std::vector<std::string> all;
    // The numbers are collected before Boot, so that the full set of owned characters is already
    // in the save when the scene comes up.
    for (const CharacterData* c : DataController::Instance()->AllCharacterDatas()) all.push_back(c->number);
    Boot(2000, all);
    OpenDraw();
    // With nobody left to win, no character is put among the prizes, and the whole table consists
    // of token entries. Their keys begin with 'T'.
    EXPECT_TRUE(Draw()->inboxCharacterNumber().empty());
    ASSERT_EQ(Draw()->prizeTable().size(), 6u);
    for (const auto& [key, weight] : Draw()->prizeTable()) EXPECT_EQ(key[0], 'T') << key;
    EXPECT_TRUE(Shown(Sub(P::kDrawPanel, "TokenIcon").c_str()));
    EXPECT_FALSE(Shown(Sub(P::kDrawPanel, "CharacterIcon").c_str()));
    Pick(0);
    EXPECT_EQ(LastPrize().type, ItemType::Token);
    // Tokens start at 0 in the new save, so the balance and the record of earned tokens both equal
    // this one prize.
    EXPECT_EQ(DataController::Instance()->playerData.token, LastPrize().count);
    EXPECT_EQ(DataController::Instance()->playerData.recordData->earnToken, LastPrize().count);
}

TEST_F(CharacterFlow, TheChosenCharacterIsSavedShownAtHomeAndPlaysTheNextGame) {
    // Gives three cases to compare: 12101 is the current character, 12102 is owned but not chosen,
    // and 12103 is locked.
    Boot(0, {"12102"});
    ASSERT_TRUE(d->Tap(P::kSelectButton));
    d->Step(2);
    EXPECT_EQ(CentredCharacter()->number, "12101") << "the current character is centred";
    EXPECT_TRUE(d->Get<Button>(P::kSelectChoose)->interactable());
    CentreOn("12103");
    EXPECT_EQ(d->Get<Text>(P::kSelectName)->text, "???");
    EXPECT_FALSE(d->Get<Button>(P::kSelectChoose)->interactable()) << "a locked character cannot be chosen";
    CentreOn("12102");
    ASSERT_TRUE(d->Get<Button>(P::kSelectChoose)->interactable());
    ASSERT_TRUE(d->Tap(P::kSelectChoose));
    EXPECT_EQ(DataController::Instance()->GetCurrentCharacterNumber(), "12102");
    PlayerScript* player = d->Get<PlayerScript>(ScenePaths::kPlayer);
    // The player object at home changes its animator as soon as the choice is made. The same
    // object goes on into the round, so the pointer is still good after the start below.
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");
    ASSERT_TRUE(d->Tap(P::kSelectClose));
    EXPECT_FALSE(Shown(P::kSelectPanel));
    ASSERT_TRUE(Shown(ScenePaths::kStartButton));
    StartGameToFirstRound();
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");

    // A new run reads the choice back from the save.
    const std::filesystem::path data = d->dataDir();
    // The saved data is copied into a folder of the test's own, and the new run is started on that
    // copy.
    const std::filesystem::path keep = MakeTempDir("ob-chars");
    std::filesystem::copy(data, keep, std::filesystem::copy_options::recursive);
    Reset(keep);
    DataController::Instance();
    BootLoadingScene();
    ASSERT_TRUE(WaitForGameScene());
    d->Step(3);
    EXPECT_EQ(DataController::Instance()->GetCurrentCharacterNumber(), "12102");
    // Fetched again, because the earlier pointer belongs to the scene of the run before.
    player = d->Get<PlayerScript>(ScenePaths::kPlayer);
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");
    // The driver goes first, so that nothing is still running on the folder when it is deleted.
    d.reset();
    std::filesystem::remove_all(keep);
}

// The ring through the real pointer path, and the screens of the Korean and English reviews.
TEST_F(CharacterFlow, TheRingFollowsTheFingerAndSnapsAfterTheRelease) {
    // Each pass starts a new run with its own save, so gold and owned characters are the same for
    // both languages. The trace names the language when a check fails.
    for (int language : {23, 10}) {
        const std::string lang = language == 23 ? "ko" : "en";
        SCOPED_TRACE(lang);
        Reset();
        std::vector<std::string> all;
        for (const CharacterData* c : DataController::Instance()->AllCharacterDatas()) all.push_back(c->number);
        Boot(2000, {"12102", "12104"}, language);
        Shot("home_" + lang);
        ASSERT_TRUE(d->Tap(P::kSelectButton));
        // The ring may still be settling after the panel opens. It has to be at rest before the
        // centre is noted, or the drag would be measured from a moving start.
        d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 80);
        Shot("select_rest_" + lang);
        RectTransform* list = d->Get<RectTransform>(P::kSelectList);
        const Vec2 at = list->WorldCenter();
        const int before = Ring()->GetCenteredContentID();
        d->backend().QueuePointer({PointerPhase::Down, 0, at});
        d->Step();
        // Sixteen moves of 7 units make 112 to the left, with a frame after each so that the ring
        // sees a steady drag. The release below is at the same 112, so letting go adds no movement
        // of its own.
        for (int i = 1; i <= 16; ++i) {
            d->backend().QueuePointer({PointerPhase::Move, 0, at - Vec2{7.0f * static_cast<float>(i), 0}});
            d->Step();
        }
        EXPECT_FALSE(d->Get<Button>(P::kSelectChoose)->interactable()) << "no choosing while the ring moves";
        Shot("select_drag_" + lang);
        d->backend().QueuePointer({PointerPhase::Up, 0, at - Vec2{112, 0}});
        d->Step();
        // After the release the ring goes on sliding until a box sits in the centre. Checking its
        // position any earlier would catch it between two boxes.
        ASSERT_TRUE(d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 120));
        EXPECT_NEAR(Ring()->GetCenteredBox()->AxisPosition(), 0, 1e-2) << "snapped onto the centre";
        EXPECT_EQ(Ring()->GetCenteredContentID(), before + 1) << "a drag of one box to the left brings the next";
        EXPECT_EQ(CentredCharacter()->number, "12102");
        EXPECT_TRUE(d->Get<Button>(P::kSelectChoose)->interactable()) << "owned, so choosable again";
        // 12103 is not among the owned characters, so the picture shows the locked state.
        CentreOn("12103");
        d->Step(2);
        Shot("select_locked_" + lang);

        ASSERT_TRUE(d->Tap(P::kSelectRaffle));
        d->Step(2);
        Shot("draw_row_closed_" + lang);
        ASSERT_TRUE(d->Tap(BoxPath(2) + "/TouchArea"));
        d->Step();
        Shot("draw_request_" + lang);
        ASSERT_TRUE(d->Tap(Sub(P::kPickRequest, P::kRequestYes)));
        ASSERT_TRUE(d->StepUntil([this] { return !Draw()->isPicking(); }, 40));
        ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kRewardClose); }, 40));
        d->Step(8);
        // The prize can differ from run to run of the draw, so the picture is named after what was
        // revealed.
        Shot(std::string("draw_reveal_") + (LastPrize().type == ItemType::Character ? "character_" : "tokens_") + lang);
        ASSERT_TRUE(d->Tap(P::kRewardClose));
        ASSERT_TRUE(d->Tap(P::kSelectClose));
        // The reward took the draw with it and the select panel is closed, so the home button can
        // be reached again and opens the chooser.
        ASSERT_TRUE(d->Tap(P::kDrawButton));
        d->Step(2);
        Shot("chooser_" + lang);
        EXPECT_TRUE(Shown(P::kChooserDeco)) << "the decoration draw is reached from here too";
    }
}

}  // namespace
}  // namespace ob::test
