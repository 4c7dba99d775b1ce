// The start-up on the real scenes: a first start asks for a nickname and waits for it, a valid
// nickname lets the bar fill and the game scene come in; a stored nickname skips the panel.
#include "e2e/E2EScenes.h"

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/LoadingScene.h"

namespace ob::test {
namespace {

// Runs the loading scene up to the moment the game scene takes over, typing and tapping as a
// player would, and checks what is stored on the way. The nickname passes from the input field
// through the OK button into the player data, and from there into the save file that a later run
// reads. The last test uses a driver of its own and covers the settings, which are shared by the
// whole process and must be in place before the scene loads.
TEST_F(GameFlow, FirstStartAsksForANicknameAndWaitsForIt) {
    BootLoadingScene();
    ASSERT_TRUE(d->StepUntil([this] { return Shown(ScenePaths::kNicknamePanel); }, 120)) << "the panel opens";
    auto* bar = d->Get<Slider>(ScenePaths::kLoadingBar);
    ASSERT_NE(bar, nullptr);
    d->StepSeconds(6);
    EXPECT_LT(bar->value(), 1.0f) << "the bar waits for the nickname";
    EXPECT_FALSE(GameSceneActive());
    Shot("loading-nickname");

    auto* ok = d->Get<Button>(ScenePaths::kNicknameOKButton);
    auto* check = d->Get<Text>(ScenePaths::kNicknameCheckText);
    ASSERT_TRUE(d->Tap(ScenePaths::kNicknameInput));
    d->backend().QueueText("abc");
    d->Step(2);
    EXPECT_FALSE(ok->interactable()) << "three Latin letters are too short";
    // Only the digit of the minimum length is looked for, so the wording of the hint is free to
    // change.
    EXPECT_NE(check->text.find("4"), std::string::npos) << check->text;
    // A tap on the disabled button stores nothing.
    ASSERT_TRUE(d->Tap(ScenePaths::kNicknameOKButton));
    EXPECT_TRUE(Shown(ScenePaths::kNicknamePanel));
    EXPECT_TRUE(DataController::Instance()->playerData.nickName.empty());

    ASSERT_TRUE(d->Tap(ScenePaths::kNicknameInput));
    // The second tap goes on with the text already there: "abc" plus "d7" makes "abcd7", five
    // characters and long enough.
    d->backend().QueueText("d7");
    d->Step(2);
    EXPECT_EQ(d->Get<InputField>(ScenePaths::kNicknameInput)->text(), "abcd7");
    EXPECT_TRUE(ok->interactable());
    Shot("loading-nickname-valid");
    ASSERT_TRUE(d->Tap(ScenePaths::kNicknameOKButton));
    EXPECT_FALSE(Shown(ScenePaths::kNicknamePanel));
    EXPECT_EQ(DataController::Instance()->playerData.nickName, "abcd7");

    ASSERT_TRUE(WaitForGameScene(300)) << "the bar fills and the game scene comes in";
    EXPECT_EQ(Find(ScenePaths::kNicknamePanel), nullptr) << "the loading scene is gone";
    d->Step(2);
    EXPECT_TRUE(Shown(ScenePaths::kHome));
    EXPECT_FALSE(Shown(ScenePaths::kGame));
}

TEST_F(GameFlow, StoredNicknameNeverShowsThePanel) {
    const std::filesystem::path dir = MakeTempDir("ob-e2e");
    // The first run stores the name in the save file.
    Reset(dir);
    // This changes the name in memory only; without the save on the next line the second run would
    // find no nickname.
    DataController::Instance()->playerData.nickName = "Returning";
    DataController::Instance()->SavePlayerData();
    // A later run reads it back.
    Reset(dir);
    BootLoadingScene();
    auto* loading = d->Get<LoadingScene>(ScenePaths::kLoadingController);
    ASSERT_NE(loading, nullptr);
    bool panelSeen = false;
    const bool loaded = d->StepUntil(
        [&] {
            // The earlier result is kept in the chain, so a panel that opened for a moment and
            // closed again still counts as seen.
            panelSeen = panelSeen || Shown(ScenePaths::kNicknamePanel);
            return GameSceneActive();
        },
        300);
    EXPECT_TRUE(loaded) << "the bar fills without input";
    EXPECT_FALSE(panelSeen);
    EXPECT_EQ(DataController::Instance()->playerData.nickName, "Returning");
    // The driver goes before its data folder is removed. The error code keeps a failed removal
    // from throwing and failing the test.
    d.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace ob::test

namespace ob::test {
namespace {

TEST(StartUpSettings, TheLoadingSceneTakesItsAddressesFromTheAppSettings) {
    PlayerScript::SetFirstEnd(false);
    for (const bool given : {false, true}) {
        // Clearing at the start of each turn gives the first one the built-in defaults, and the
        // call after the loop keeps the test values from reaching later tests.
        Settings::Clear();
        if (given) {
            Settings::Set(Settings::kNetworkCheckUrl, "http://127.0.0.1:9/alive");
            Settings::Set(Settings::kAdGameId, "house-ads-test");
        }
        TestDriver::Options o;
        o.registerScenes = [](Engine& e) { RegisterGameScenes(e); };
        TestDriver d(o);
        ASSERT_TRUE(d.LoadScene(static_cast<int>(SceneIndex::LoadingScene)));
        auto* loading = d.Get<LoadingScene>(ScenePaths::kLoadingController);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->networkCheckAddress, given ? "http://127.0.0.1:9/alive" : kDefaultNetworkCheckAddress);
        EXPECT_EQ(loading->adGameId, given ? "house-ads-test" : kDefaultAdGameId);
    }
    Settings::Clear();
}

}  // namespace
}  // namespace ob::test
