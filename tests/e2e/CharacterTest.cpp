// The character select panel on the real game scene and the character the next game plays. Gold and
// owned characters are set up front through the game's own save code, in a fresh data folder.
#include "e2e/E2EScenes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CharacterSelectPanel.h"
#include "progression/CircularScrollView.h"
#include "scenes/CharacterPaths.h"

namespace ob::test {
namespace {

namespace P = CharacterPaths;

class CharacterFlow : public GameFlow {
protected:
    // Stores the player's gold (and owned characters) the way the game saves, then boots home.
    void Boot(int gold, std::vector<std::string> owned = {}, int language = 0) {
        DataController* data = DataController::Instance();
        data->playerData.gold = gold;
        for (const std::string& n : owned) data->playerData.openedCharacterHash.insert(n);
        data->SavePlayerData();
        if (language) {
            data->SetLanguage(language);
            data->SaveOptionData();
        }
        BootToHome();
    }
    CharacterSelectPanel* Select() const { return d->Get<CharacterSelectPanel>(P::kSelectPanel); }
    CircularScrollView* Ring() const { return d->Get<CircularScrollView>(P::kSelectList); }
    int Gold() const { return DataController::Instance()->playerData.gold; }

    const CharacterData* CentredCharacter() const {
        return dynamic_cast<const CharacterData*>(Ring()->GetCenteredBox()->Data());
    }
    void CentreOn(const std::string& number) {
        for (int i = 0; i < 9 && CentredCharacter()->number != number; ++i) {
            Ring()->MoveOneUnitDown();
            d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 80);
        }
        ASSERT_EQ(CentredCharacter()->number, number);
        // The unit move does not snap: let the panel take the centred one as a stopped list would.
        Select()->SetCenterCharacterData(CentredCharacter());
    }
};

TEST_F(CharacterFlow, TheChosenCharacterIsSavedShownAtHomeAndPlaysTheNextGame) {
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
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");
    ASSERT_TRUE(d->Tap(P::kSelectClose));
    EXPECT_FALSE(Shown(P::kSelectPanel));
    ASSERT_TRUE(Shown(ScenePaths::kStartButton));
    StartGameToFirstRound();
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");

    // A new run reads the choice back from the save.
    const std::filesystem::path data = d->dataDir();
    const std::filesystem::path keep = MakeTempDir("ob-chars");
    std::filesystem::copy(data, keep, std::filesystem::copy_options::recursive);
    Reset(keep);
    DataController::Instance();
    BootLoadingScene();
    ASSERT_TRUE(WaitForGameScene());
    d->Step(3);
    EXPECT_EQ(DataController::Instance()->GetCurrentCharacterNumber(), "12102");
    player = d->Get<PlayerScript>(ScenePaths::kPlayer);
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");
    d.reset();
    std::filesystem::remove_all(keep);
}

// The ring through the real pointer path, in Korean and English.
TEST_F(CharacterFlow, TheRingFollowsTheFingerAndSnapsAfterTheRelease) {
    for (int language : {23, 10}) {
        const std::string lang = language == 23 ? "ko" : "en";
        SCOPED_TRACE(lang);
        Reset();
        std::vector<std::string> all;
        for (const CharacterData* c : DataController::Instance()->AllCharacterDatas()) all.push_back(c->number);
        Boot(2000, {"12102", "12104"}, language);
        Shot("home_" + lang);
        ASSERT_TRUE(d->Tap(P::kSelectButton));
        d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 80);
        Shot("select_rest_" + lang);
        RectTransform* list = d->Get<RectTransform>(P::kSelectList);
        const Vec2 at = list->WorldCenter();
        const int before = Ring()->GetCenteredContentID();
        d->backend().QueuePointer({PointerPhase::Down, 0, at});
        d->Step();
        for (int i = 1; i <= 16; ++i) {
            d->backend().QueuePointer({PointerPhase::Move, 0, at - Vec2{7.0f * static_cast<float>(i), 0}});
            d->Step();
        }
        EXPECT_FALSE(d->Get<Button>(P::kSelectChoose)->interactable()) << "no choosing while the ring moves";
        Shot("select_drag_" + lang);
        d->backend().QueuePointer({PointerPhase::Up, 0, at - Vec2{112, 0}});
        d->Step();
        ASSERT_TRUE(d->StepUntil([this] { return Ring()->slidingFramesLeft() == 0; }, 120));
        EXPECT_NEAR(Ring()->GetCenteredBox()->AxisPosition(), 0, 1e-2) << "snapped onto the centre";
        EXPECT_EQ(Ring()->GetCenteredContentID(), before + 1) << "a drag of one box to the left brings the next";
        EXPECT_EQ(CentredCharacter()->number, "12102");
        EXPECT_TRUE(d->Get<Button>(P::kSelectChoose)->interactable()) << "owned, so choosable again";
        CentreOn("12103");
        d->Step(2);
        Shot("select_locked_" + lang);

        ASSERT_TRUE(d->Tap(P::kSelectClose));
    }
}

}  // namespace
}  // namespace ob::test
