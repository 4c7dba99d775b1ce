// The options panel opened from the home screen: changes apply at once, the options file is
// written only when the panel closes, and a new language re-translates the screen in place.
#include <fstream>
#include <sstream>
#include <vector>

#include "app/ShopOptionsDump.h"
#include "e2e/HomePanelsE2E.h"
#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/SoundController.h"
#include "platform/input/Vibrator.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/VibrationOptionButton.h"

namespace ob::test {
namespace {

// Stands in for the device: remembers what it was asked to do.
class RecordingVibrator final : public Vibrator {
public:
    // One entry for each request: a single pulse is stored as its length, a pattern as -1, so a
    // pattern could not pass for the 300 ms pulse the test expects.
    std::vector<int> pulses;
    bool HasVibrator() const override { return true; }
    void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
    void Vibrate(const std::vector<int>&, int) override { pulses.push_back(-1); }
    void Cancel() override {}
};

class OptionFlow : public HomePanelFlow {
protected:
    // Vibrator holds a plain pointer to this member between SetUp and TearDown, so the two calls
    // must stay paired.
    RecordingVibrator vibrator;

    void SetUp() override {
        HomePanelFlow::SetUp();
        Vibrator::SetCurrent(&vibrator);
    }
    void TearDown() override {
        // Unhooked first, in the reverse order of SetUp, so the base's teardown already runs
        // without the recorder.
        Vibrator::SetCurrent(nullptr);
        HomePanelFlow::TearDown();
    }

    // The raw bytes of the options file, read in binary so that two readings compare exactly. A
    // file that cannot be opened gives an empty string, which is why the test checks its first
    // reading for emptiness.
    std::string OptionFile() const {
        std::ifstream in(DataController::Instance()->dataPath() / "Option.csv", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A missing label gives "(none)", so a wrong path fails the comparison with a readable text
    // instead of following a null pointer.
    std::string LabelOf(const std::string& buttonPath) {
        auto* label = d->Get<CustomText>(buttonPath + "/Label");
        return label ? label->text : "(none)";
    }
    void TapSwitch() {
        ASSERT_TRUE(d->Tap(ScenePaths::kOptionVibration));
        d->StepSeconds(0.4);  // the knob's slide
    }
};

TEST_F(OptionFlow, ChangesApplyAtOnceAndReachTheFileOnClose) {
    DataController* data = DataController::Instance();
    // Set and saved before the boot, so that the home screen comes up in Korean and there is a
    // file on disk to compare with later.
    data->SetLanguage(23);
    data->SaveOptionData();
    BootToHome();
    // The file as it stands before the panel opens: it must still match after the changes and
    // differ once the panel has closed.
    const std::string saved = OptionFile();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(LabelOf(ScenePaths::kStartButton), "시작");

    // Achievement boxes made in Korean, kept in their pool over the change of language.
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementButton));
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementClose));

    ASSERT_TRUE(d->Tap(ScenePaths::kOptionButton));
    ASSERT_TRUE(Shown(ScenePaths::kOptionPanel));
    auto* bgm = d->Get<Slider>(ScenePaths::kOptionBGMSlider);
    auto* sfx = d->Get<Slider>(ScenePaths::kOptionSFXSlider);
    // The slider runs from 0 to 1 while the data holds whole percents, hence the division by 100.
    EXPECT_FLOAT_EQ(bgm->value(), data->BGMVolume() / 100.0f);
    d->Step(2);
    Shot("options-ko");

    // A press in the middle of the music slider: 0.5, stored as 50 and heard at once.
    TapRect(bgm);
    EXPECT_NEAR(bgm->value(), 0.5f, 0.01f);
    EXPECT_EQ(data->BGMVolume(), 50);
    EXPECT_NEAR(SoundController::Instance()->BGMVolume(), 0.5f, 1e-4);
    // The stored volume is a whole percent: 0.234 becomes 23, and the sound controller then plays
    // at 23 / 100 = 0.23, not at the slider's 0.234.
    sfx->SetValue(0.234f);
    EXPECT_EQ(data->SFXVolume(), 23);
    EXPECT_NEAR(SoundController::Instance()->SFXVolume(), 0.23f, 1e-4);

    // English from the drop-down: the home screen under the panel and the panel change at once.
    auto* language = d->Get<Dropdown>(ScenePaths::kOptionLanguage);
    // The drop-down's value is a position in its list, not the stored language number: position 0
    // goes with language 23, and position 1 with language 10.
    EXPECT_EQ(language->value(), 0);
    ASSERT_TRUE(d->Tap(ScenePaths::kOptionLanguage));
    ASSERT_TRUE(language->IsExpanded());
    d->Step();
    Shot("options-language-list");
    GameObject* english = nullptr;
    // The items exist once the list is expanded, so they are looked up here by name. Searching
    // backwards from position 0 makes rfind a plain prefix test, which accepts whatever follows
    // "Item 1" in the name.
    for (auto& item : language->listObject()->children())
        if (item->name.rfind("Item 1", 0) == 0) english = item.get();
    ASSERT_NE(english, nullptr);
    TapRect(english->GetComponent<RectTransform>());
    EXPECT_FALSE(language->IsExpanded());
    EXPECT_EQ(data->Language(), 10);
    EXPECT_EQ(LabelOf(ScenePaths::kStartButton), "Start");
    EXPECT_EQ(LabelOf(ScenePaths::kQuestButton), "Quests");
    EXPECT_EQ(LabelOf(ScenePaths::kShopButton), "Shop");
    EXPECT_EQ(d->Get<CustomText>(std::string(ScenePaths::kOptionPanel) + "/Title")->text, "Options");
    EXPECT_EQ(d->Get<CustomText>(std::string(ScenePaths::kOptionPanel) + "/BGMRow/Label")->text, "Music");

    // Vibration: off is quiet, on vibrates once for 300 ms.
    ASSERT_TRUE(data->Vibration());
    // Three taps take the setting from on to off, on and off again. The pulse list goes from empty
    // to one entry and stays at one, so switching off adds nothing.
    TapSwitch();
    EXPECT_FALSE(data->Vibration());
    EXPECT_TRUE(vibrator.pulses.empty());
    TapSwitch();
    EXPECT_TRUE(data->Vibration());
    EXPECT_EQ(vibrator.pulses, (std::vector<int>{300}));
    TapSwitch();
    EXPECT_FALSE(data->Vibration());
    EXPECT_EQ(vibrator.pulses.size(), 1u);
    d->Step(2);
    Shot("options-en");

    // The dump shows the new values held in memory, and the file comparison after it shows that
    // the disk still has the old ones. Both must come before the panel closes.
    nlohmann::json j;
    DumpShopAndOptions(j);
    EXPECT_EQ(j["options"],
              (nlohmann::json{{"bgmVolume", 50}, {"sfxVolume", 23}, {"language", 10}, {"vibration", false}}));
    EXPECT_EQ(OptionFile(), saved) << "nothing is written while the panel is open";

    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kOptionPanel));
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "the back key closed only the panel";
    EXPECT_NE(OptionFile(), saved);
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementButton));
    d->Step();
    // The box's name is taken from the first child to complete the label's path, so the count is
    // checked before GetChild(0).
    GameObject* boxes = d->Find(ScenePaths::kAchievementContent);
    ASSERT_GT(boxes->transform().childCount(), 0);
    EXPECT_EQ(d->Get<CustomText>(std::string(ScenePaths::kAchievementContent) + "/" +
                                 boxes->transform().GetChild(0)->gameObject()->name + "/ReceiveButton/Label")
                  ->text,
              "Claim")
        << "a pooled box shows the new language";
    d->PressKey(KeyCode::Escape);

    // What a new process reads back, and the controls it shows.
    const std::filesystem::path keep = MakeTempDir("ob-option-keep");
    // Copied while the first game is still running: the values must already be on disk from
    // closing the panel, with no help from a shutdown.
    std::filesystem::copy(d->dataDir(), keep, std::filesystem::copy_options::recursive);
    Restart(keep);
    BootToHome();
    // Fetched again, because the pointer taken at the top belongs to the game before the restart.
    data = DataController::Instance();
    EXPECT_EQ(data->BGMVolume(), 50);
    EXPECT_EQ(data->SFXVolume(), 23);
    EXPECT_EQ(data->Language(), 10);
    EXPECT_FALSE(data->Vibration());
    EXPECT_EQ(LabelOf(ScenePaths::kStartButton), "Start");
    ASSERT_TRUE(d->Tap(ScenePaths::kOptionButton));
    d->Step(2);
    EXPECT_FLOAT_EQ(d->Get<Slider>(ScenePaths::kOptionBGMSlider)->value(), 0.5f);
    EXPECT_EQ(d->Get<Dropdown>(ScenePaths::kOptionLanguage)->value(), 1);
    auto* toggle = d->Get<VibrationOptionButton>(ScenePaths::kOptionVibration);
    EXPECT_EQ(toggle->Dir, Direction::Left) << "off: the knob at the left";
    ASSERT_TRUE(d->Tap(ScenePaths::kOptionOK));
    EXPECT_FALSE(Shown(ScenePaths::kOptionPanel));
    // With the panel gone from the stack, the same key that closed it earlier now reaches the home
    // screen and brings up the quit message.
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(ScenePaths::kQuitMessage)) << "closed by its button, the panel left the back-key stack";
    // The driver runs on the copied folder, so it is let go before the folder is deleted.
    d.reset();
    std::filesystem::remove_all(keep);
}

}  // namespace
}  // namespace ob::test
