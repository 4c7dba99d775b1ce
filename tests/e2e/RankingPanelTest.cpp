// The ranking panel opened from the home screen: the player's row and the placeholder rows.
#include "e2e/HomePanelsE2E.h"

#include "platform/ui/Text.h"
#include "progression/RankingContent.h"

namespace ob::test {
namespace {

// Records a best score before the game boots, opens the ranking through its home button, then
// compares the texts and switched-on objects of each row with fixed values. The player's expected
// score is read back from DataController, so that check follows whatever maximum is stored. The
// back key comes last, since it closes the panel that the row checks look at.
TEST_F(HomePanelFlow, RankingShowsThePlayerAndFivePlaceholderRows) {
    DataController::Instance()->RecordPlayerData(RecordDataType::MaximumScore, 4321, true);
    BootToHome();
    ASSERT_TRUE(d->Tap(ScenePaths::kRankingButton));
    ASSERT_TRUE(Shown(ScenePaths::kRankingPanel));
    d->Step(2);
    Shot("ranking");
    auto row = [&](const std::string& path) { return d->Get<RankingContent>(path); };
    RankingContent* own = row(ScenePaths::kRankingPlayerRow);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->_playerNameText->text, "Tester");
    EXPECT_EQ(own->_playerScoreText->text, std::to_string(DataController::Instance()->MaximumScore()));
    EXPECT_TRUE(own->_rankImage->gameObject()->activeSelf()) << "the player's row carries the first medal";

    // The scores are multiples of 987654, from five times in row 0 (4938270) down to once in row
    // 4.
    const char* scores[] = {"4938270", "3950616", "2962962", "1975308", "987654"};
    for (int i = 0; i < 5; ++i) {
        RankingContent* r = row(std::string(ScenePaths::kRankingPanel) + "/RankingContent" + std::to_string(i));
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->_playerNameText->text, "유저 이름_0" + std::to_string(i));
        EXPECT_EQ(r->_playerScoreText->text, scores[i]);
        // Rows 0 to 2 show the image and hide the rank text; rows 3 and 4 do the reverse and read
        // "4" and "5".
        EXPECT_EQ(r->_rankImage->gameObject()->activeSelf(), i < 3) << i;
        EXPECT_EQ(r->_playerRankText->gameObject()->activeSelf(), i >= 3) << i;
        if (i >= 3) {
            EXPECT_EQ(r->_playerRankText->text, std::to_string(i + 1));
        }
    }
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kRankingPanel));
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "the back key closed only the panel";
}

}  // namespace
}  // namespace ob::test
