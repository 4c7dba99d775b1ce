// The house-ad rewarded-video service: getting ready in real time, the clip's countdown and its
// real close button, what each way out reports, the modes, a clip without pictures, the hold on
// the game's time and music, and the ad manager paying a watched video.
#include "services/HouseAdService.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/LocalizeController.h"
#include "frame/SoundController.h"
#include "frame/TimeController.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/io/Settings.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "services/AdsManager.h"
#include "services/HouseAdClip.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// The id is one of the two placements asked for in these tests; "otherPlacement" stands for an id
// the service has to refuse.
constexpr const char* kPlacement = "rewardedVideo";

// What the listeners heard, in order: "ready:<placement>", "start:<placement>",
// "finish:<placement>:<result>", "error".
struct Recorder : IRewardedAdListener {
    std::vector<std::string> heard;
    void OnAdReady(const std::string& id) override { heard.push_back("ready:" + id); }
    // The message is dropped on purpose of comparison: the tests pin that an error came and where
    // it stood among the other events, not its wording.
    void OnAdError(const std::string&) override { heard.push_back("error"); }
    void OnAdStart(const std::string& id) override { heard.push_back("start:" + id); }
    void OnAdFinish(const std::string& id, AdShowResult r) override {
        heard.push_back("finish:" + id + ":" + std::to_string(static_cast<int>(r)));
    }
};

// Builds the same text that Recorder writes for a finish of kPlacement, with the result as its
// enum number. A change to one format has to be made in the other too, or the comparisons fail.
std::string Finish(AdShowResult r) {
    return "finish:" + std::string(kPlacement) + ":" + std::to_string(static_cast<int>(r));
}
const std::string kStart = std::string("start:") + kPlacement;
const std::string kReady = std::string("ready:") + kPlacement;

test::TestDriver::Options WithAssets(std::filesystem::path assets = {}) {
    test::TestDriver::Options o;
    o.assets = std::move(assets);
    return o;
}

// Owns the engine for one test and listens to the service in it. Members are destroyed in reverse
// order, so the driver goes before the recorder and a listener call during shutdown still reaches
// a live object; keep rec declared above d. The service pointer does not own anything and stays
// null until Install runs.
class HouseAdFixture : public ::testing::Test {
protected:
    explicit HouseAdFixture(test::TestDriver::Options options = WithAssets()) : d(std::move(options)) {}

    // The listener is added before the caller initializes the service, so the ready event cannot
    // be missed. Call it once per test, since each call adds the recorder again.
    HouseAdService* Install(HouseAdMode mode) {
        service = InstallHouseAdService(mode);
        service->AddListener(&rec);
        return service;
    }
    // Installed and initialized, stepped until ready.
    HouseAdService* Ready(HouseAdMode mode = HouseAdMode::Ready) {
        Install(mode)->Initialize("house-test");
        // An EXPECT is used because gtest's ASSERT macros need a function that returns void. The
        // None mode never gets ready, so tests of it call Install and Initialize themselves.
        EXPECT_TRUE(d.StepUntil([&] { return service->IsReady(kPlacement); }, 60));
        // Drops the ready event, so that tests compare the event list from their own first Show
        // onwards.
        rec.heard.clear();
        return service;
    }
    GameObject* CloseButton() { return d.Find(HouseAdService::kCloseButtonPath); }
    std::string SecondsShown() { return d.Get<Text>("HouseAdService/HouseAdCanvas/Clip/Hud/Countdown/Seconds")->text; }

    Recorder rec;  // outlives the engine, which destroys the service
    test::TestDriver d;
    HouseAdService* service = nullptr;
};

TEST_F(HouseAdFixture, InstallMakesItTheCurrentServiceOnce) {
    HouseAdService* first = InstallHouseAdService(HouseAdMode::Ready);
    EXPECT_EQ(&RewardedAdService::Current(), first);
    // The second install hands back the existing object with its mode switched, instead of adding
    // another service.
    EXPECT_EQ(InstallHouseAdService(HouseAdMode::None), first);
    EXPECT_EQ(first->mode(), HouseAdMode::None);
    // Living in the persistent scene keeps the service out of the scenes that the game loads and
    // unloads.
    EXPECT_TRUE(first->gameObject()->scene() == &d.engine().persistentScene());
}

TEST_F(HouseAdFixture, InstallFollowsTheAdsSetting) {
    struct Case {
        const char* value;  // nullptr: unset
        bool installs;
        HouseAdMode mode;
    } cases[] = {{nullptr, true, HouseAdMode::Ready},
                 {"none", true, HouseAdMode::None},
                 {"skip", true, HouseAdMode::Skip},
                 {"sometimes", false, HouseAdMode::Ready}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // Clearing on each pass keeps the value of the previous case out of this one, which
        // matters for a case that leaves the setting unset.
        Settings::Clear();
        if (c.value) Settings::Set(Settings::kAdsMode, c.value);
        HouseAdService* installed = InstallHouseAdServiceFromSettings();
        // An unknown value such as "sometimes" must give null, even though the passes before it
        // have already installed a service.
        EXPECT_EQ(installed != nullptr, c.installs);
        if (installed) {
            EXPECT_EQ(installed->mode(), c.mode);
        }
    }
    Settings::Clear();
}

TEST(HouseAdModeText, ParsesTheFlagValues) {
    EXPECT_EQ(ParseHouseAdMode("ready"), HouseAdMode::Ready);
    EXPECT_EQ(ParseHouseAdMode("none"), HouseAdMode::None);
    EXPECT_EQ(ParseHouseAdMode("skip"), HouseAdMode::Skip);
    // Matching is case-sensitive, and a text that names no mode gives nullopt rather than a
    // default.
    EXPECT_EQ(ParseHouseAdMode("Ready"), std::nullopt);
    EXPECT_EQ(ParseHouseAdMode(""), std::nullopt);
    // Name and parser must agree in both directions, so a new mode needs an entry in each of them
    // and in this list.
    for (HouseAdMode m : {HouseAdMode::Ready, HouseAdMode::None, HouseAdMode::Skip})
        EXPECT_EQ(ParseHouseAdMode(HouseAdModeName(m)), m);
}

TEST_F(HouseAdFixture, GetsReadyAfterAboutASecondOfFramesAndARetryKeepsTheDelay) {
    Install(HouseAdMode::Ready)->Initialize("house-test");
    EXPECT_FALSE(service->IsReady(kPlacement));
    d.Step(15);  // 0.5 s
    EXPECT_FALSE(service->IsReady(kPlacement));
    service->Initialize("house-test");  // the start-up's retry does not start the wait over
    // The driver runs 30 frames a second, so 15 + 9 frames make 0.8 s. Had the retry restarted the
    // wait, it would have seen 9 frames, 0.3 s, and the check above shows that even 0.5 s is too
    // short.
    d.Step(9);                          // 0.8 s
    EXPECT_TRUE(service->IsReady(kPlacement));
    EXPECT_FALSE(service->IsReady("otherPlacement"));
    EXPECT_EQ(rec.heard, std::vector<std::string>{kReady});
    service->Initialize("house-test");  // already ready: says so again
    // Leaves a frame for the repeated event, so the test does not depend on whether Initialize
    // answers at once or on the next frame.
    d.Step();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{kReady, kReady}));
}

// Closing through the clip's own button: before the countdown ends it is a skip, after it the
// reward is earned.
TEST_F(HouseAdFixture, CloseButtonSkipsOrFinishesByTheCountdown) {
    // The countdown lasts 5 s. The last two cases close 0.2 s on either side of its end, which
    // leaves room for the 1/30 s length of a frame.
    struct Case {
        const char* name;
        double closeAfter;
        AdShowResult expected;
    } cases[] = {{"early", 1.0, AdShowResult::Skipped},
                 {"just before the end", 4.8, AdShowResult::Skipped},
                 {"after the end", 5.2, AdShowResult::Finished}};
    // One service plays all three clips, so each pass also proves that closing the previous clip
    // reset the countdown and the earned reward.
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.heard.clear();
        service->Show(kPlacement);
        EXPECT_TRUE(service->isShowing());
        EXPECT_FALSE(service->IsReady(kPlacement)) << "not ready while a clip plays";
        d.StepSeconds(c.closeAfter);
        // Holds in the 5.2 s case as well: running out of time earns the reward but does not close
        // the clip, and no finish is reported until the button is tapped.
        EXPECT_EQ(rec.heard, std::vector<std::string>{kStart});
        EXPECT_EQ(service->rewardEarned(), c.expected == AdShowResult::Finished);
        // Fatal on a miss, because a clip left open would make the next pass's Show a refused one.
        ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
        EXPECT_FALSE(service->isShowing());
        EXPECT_EQ(rec.heard, (std::vector<std::string>{kStart, Finish(c.expected)}));
        EXPECT_FALSE(d.Find("HouseAdService/HouseAdCanvas")->activeSelf());
        EXPECT_TRUE(service->IsReady(kPlacement)) << "ready for the next video";
    }
}

TEST_F(HouseAdFixture, CountdownRunsInRealTimeWhileTheGameIsPaused) {
    Ready();
    TimeController* time = TimeController::Create();
    // Only the real-time clock is left to drive the clip, so a countdown tied to game time would
    // stay at 5 here.
    time->SetGlobalPause(true);  // neither object nor interface time moves
    service->Show(kPlacement);
    d.Step();
    // The number shown is rounded up: after one frame 4.97 s remain and it still reads 5.
    EXPECT_EQ(SecondsShown(), "5");
    d.StepSeconds(2.5);
    EXPECT_NEAR(service->secondsLeft(), 2.5f, 0.05f);
    // 76 frames have passed, so about 2.47 s remain. Rounding up shows 3, where rounding to the
    // nearest would show 2.
    EXPECT_EQ(SecondsShown(), "3");
    EXPECT_TRUE(d.Find("HouseAdService/HouseAdCanvas/Clip/Hud/Countdown")->activeSelf());
    // The close button can be tapped from the start, but its caption stays hidden until the reward
    // is earned.
    EXPECT_FALSE(d.Find(std::string(HouseAdService::kCloseButtonPath) + "/Text")->activeSelf());
    d.StepSeconds(2.6);
    EXPECT_TRUE(service->rewardEarned());
    // 154 frames, about 5.13 s, have run by now, so the value has to stop at 0 instead of going
    // negative.
    EXPECT_FLOAT_EQ(service->secondsLeft(), 0);
    // The countdown gives way to the close that collects the reward.
    EXPECT_FALSE(d.Find("HouseAdService/HouseAdCanvas/Clip/Hud/Countdown")->activeSelf());
    EXPECT_TRUE(d.Find(std::string(HouseAdService::kCloseButtonPath) + "/Text")->activeSelf());
    EXPECT_EQ(d.Get<Text>("HouseAdService/HouseAdCanvas/Clip/Hud/Label/Text")->text, "Reward earned!");
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_EQ(rec.heard.back(), Finish(AdShowResult::Finished));
}

TEST_F(HouseAdFixture, HoldsObjectTimeAndMusicWhileItPlays) {
    // The headless device lists the voices it is playing, which is how the test can tell which
    // sounds the clip started.
    AudioDevice::Install(std::make_unique<HeadlessAudioDevice>());
    GameObject* root = GameObject::Create("SoundController");
    auto* sound = root->AddComponent<SoundController>();
    auto* music = GameObject::Create("BGMPlayer", root)->AddComponent<AudioSource>();
    sound->SetBGMPlayer(music);
    TimeController* time = TimeController::Create();
    Ready();
    // 44100 * 20 samples at 44100 a second make a 20 s song, longer than the music plays in this
    // test, so it cannot fall silent just by reaching its end.
    sound->PlayBGM(AudioClip::CreateSilent("Song", 44100 * 20, 44100));
    d.Step(3);
    ASSERT_TRUE(music->isPlaying());

    service->Show(kPlacement);
    d.Step();
    EXPECT_TRUE(HouseAdService::ClipOnScreen());
    EXPECT_TRUE(time->ObjectPause());
    EXPECT_TRUE(music->isPaused());
    // Taken once the music is held, so that after 5.5 s of clip the song must still stand at this
    // same position.
    const float songAt = music->time();
    // The clip's own sounds play meanwhile, on the interface channel.
    auto* device = static_cast<HeadlessAudioDevice*>(&AudioDevice::Current());
    std::set<std::string> heardSounds;
    // 165 frames are 5.5 s, enough to pass the end of the 5 s countdown and catch the reward
    // sound. The voices are gathered every frame because a short sound may be over before the loop
    // ends.
    for (int frame = 0; frame < 165; ++frame) {
        d.Step();
        for (const auto& [id, voice] : device->voices()) heardSounds.insert(voice.clip);
    }
    EXPECT_FLOAT_EQ(music->time(), songAt);
    EXPECT_TRUE(heardSounds.count("SfxCrash") && heardSounds.count("SfxReward")) << heardSounds.size();
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_FALSE(HouseAdService::ClipOnScreen());
    EXPECT_FALSE(time->ObjectPause());
    EXPECT_TRUE(music->isPlaying());

    // A game already paused stays paused after the clip; stopped music is not started.
    time->SetObjectPause(true);
    sound->StopBGM();
    service->Show(kPlacement);
    // Closing after 1 s is a skip, while the first clip was closed after its reward, so the
    // release of the holds is covered for both ways out.
    d.StepSeconds(1);
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_TRUE(time->ObjectPause());
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(HouseAdFixture, ClipCoversTheGameAndTakesItsTouches) {
    // A game screen below: a red full-screen button on an ordinary canvas.
    auto* canvas = GameObject::Create("GameCanvas")->AddComponent<Canvas>();
    canvas->sortingOrder = 100;
    RectTransform* rt = RectTransform::Create("GameButton", canvas->gameObject());
    rt->Stretch();
    rt->gameObject()->AddComponent<Image>()->color = Color::Red();
    int gameTaps = 0;
    rt->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++gameTaps; });
    Ready();
    // The window is 540 x 960, so this is its centre. The tap has to count before the clip opens,
    // otherwise an unchanged count afterwards would prove nothing.
    d.TapAt({270, 480});
    ASSERT_EQ(gameTaps, 1);

    service->Show(kPlacement);
    d.StepSeconds(1);
    d.TapAt({270, 480});
    d.TapAt({20, 20});
    EXPECT_EQ(gameTaps, 1) << "touches stop at the clip";
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    int red = 0;
    // Samples every eighth pixel in both directions, 68 x 120 points on a 540 x 960 frame, to look
    // for the button's pure red.
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8) {
            const uint8_t* p = frame.PixelAt(x, y);
            red += p[0] > 200 && p[1] < 40 && p[2] < 40;
        }
    EXPECT_EQ(red, 0) << "no part of the game shows through";
}

TEST_F(HouseAdFixture, SkipModeClosesRightAfterOpening) {
    // Skip mode gets ready like the normal one and differs in closing by itself, without a tap,
    // once the start has been reported.
    Ready(HouseAdMode::Skip);
    service->Show(kPlacement);
    d.Step(2);
    EXPECT_FALSE(service->isShowing());
    EXPECT_EQ(rec.heard, (std::vector<std::string>{kStart, Finish(AdShowResult::Skipped)}));
}

TEST_F(HouseAdFixture, NeverReadyModeOffersNothingAndFailsAShow) {
    Install(HouseAdMode::None)->Initialize("house-test");
    // Long past the 0.8 s that is enough in Ready mode, so the silence comes from the mode and not
    // from a wait still running.
    d.StepSeconds(3);
    EXPECT_FALSE(service->IsReady(kPlacement));
    EXPECT_TRUE(rec.heard.empty());
    service->Show(kPlacement);
    d.Step();
    // A refused show reports the error first and then a Failed finish, with no start, so a caller
    // waiting for a finish still gets one.
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"error", Finish(AdShowResult::Failed)}));
    EXPECT_EQ(d.Find("HouseAdService/HouseAdCanvas"), nullptr) << "no clip was ever built";
}

TEST_F(HouseAdFixture, RefusedShowsFailWithoutDisturbingTheClipThatPlays) {
    Ready();
    service->Show("otherPlacement");
    d.Step();
    // Written out because Finish() fits kPlacement alone. The 0 is the number of the failed
    // result, so reordering AdShowResult breaks this line.
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"error", "finish:otherPlacement:0"}));
    rec.heard.clear();
    service->Show(kPlacement);
    d.StepSeconds(1);
    service->Show(kPlacement);  // a second one while the first plays
    d.Step();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{kStart, "error", Finish(AdShowResult::Failed)}));
    EXPECT_TRUE(service->isShowing());
    // Brings the first clip to about 5.5 s. If the refused show had restarted the countdown, some
    // 4.5 s would have counted and the tap below would report a skip.
    d.StepSeconds(4.5);
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_EQ(rec.heard.back(), Finish(AdShowResult::Finished));
}

class HouseAdWithoutArt : public HouseAdFixture {
protected:
    // EmptyFolder is static because it runs before the base class, and with it the driver, has
    // been built.
    HouseAdWithoutArt() : HouseAdFixture(WithAssets(EmptyFolder())) {}
    static std::filesystem::path EmptyFolder() {
        // Pictures cached by an earlier test in the same process would otherwise be found although
        // the folder is empty.
        SpriteAssets::ClearCache();
        // Static, so the folder outlasts each driver that was pointed at it and is shared by the
        // tests of this class.
        static const test::TempFolder dir("ob-noart");
        return dir.path();
    }
};

TEST_F(HouseAdWithoutArt, NoPicturesMeansNotReadyAndAFailedShow) {
    Install(HouseAdMode::Ready)->Initialize("house-test");
    d.StepSeconds(2);
    EXPECT_FALSE(service->IsReady(kPlacement));
    // The missing pictures are reported once while getting ready, instead of a ready event, and
    // not again during the 2 s.
    EXPECT_EQ(rec.heard, std::vector<std::string>{"error"});
    service->Show(kPlacement);
    d.Step();
    EXPECT_EQ(rec.heard.back(), Finish(AdShowResult::Failed));
    EXPECT_FALSE(service->isShowing());
}

// The ad manager on the real service: a watched clip after a clear pays the clear gold twice
// more; a skipped one pays nothing.
class AdsManagerOnHouseAds : public HouseAdFixture {
protected:
    // The house service is installed before the manager is created, so it is already the current
    // one when the manager starts. Nothing here calls Initialize on the service; that is left to
    // the manager.
    AdsManagerOnHouseAds() {
        DataController::Create();
        LocalizeController::Create();
        QuestController::Create();
        Install(HouseAdMode::Ready);
        ads = AdsManager::Create("house-test");
    }
    // This body runs before the base fixture's members are destroyed, so the manager goes while
    // the engine and the service still exist.
    ~AdsManagerOnHouseAds() override { AdsManager::Destroy(); }
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerOnHouseAds, WatchedWinVideoPaysTwiceTheGoldAndASkipPaysNothing) {
    ASSERT_TRUE(d.StepUntil([&] { return ads->IsReady(); }, 60));
    DataController* data = DataController::Instance();
    DailyRecordData& daily = QuestController::Instance()->DailyRecordData();
    // A copy of the balance, taken before any clip, against which both outcomes are measured.
    const int gold = data->playerData.gold;
    const int views = daily.viewAds;

    // Offers the 120 gold of a cleared stage. A watched video pays 2 x 120 = 240, and the amount
    // is back at 0 after payment.
    ads->SetAdType(RewardType::Win, 120);
    ads->ShowAds();
    d.StepSeconds(2);
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_EQ(data->playerData.gold, gold) << "skipped";
    EXPECT_EQ(daily.viewAds, views);

    // SetAdType is not called again: a skip leaves the offer in place, and the 240 paid below come
    // from the 120 set before it.
    ads->ShowAds();
    d.StepSeconds(5.2);
    EXPECT_EQ(data->playerData.gold, gold) << "nothing before the clip is closed";
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_EQ(data->playerData.gold, gold + 240);
    EXPECT_EQ(daily.viewAds, views + 1);
    EXPECT_EQ(ads->rewardGold, 0);
}

TEST_F(AdsManagerOnHouseAds, ClipSpeaksThePlayersLanguage) {
    ASSERT_TRUE(d.StepUntil([&] { return ads->IsReady(); }, 60));
    DataController::Instance()->SetLanguage(23);
    ads->ShowAds();
    // At 4.6 s the end card is up and 0.4 s remain, which the label rounds up to one second.
    d.StepSeconds(4.6);
    EXPECT_EQ(d.Get<Text>("HouseAdService/HouseAdCanvas/Clip/EndCard/PlayButton/Label")->text, "플레이");
    EXPECT_EQ(d.Get<Text>("HouseAdService/HouseAdCanvas/Clip/Hud/Label/Text")->text, "보상까지 1초");
    EXPECT_TRUE(d.Screenshot(test::BuildDir() / "screenshots" / "house_ad_card_ko.png"));
}

// Pictures of the clip for reviewers: mid-way through the strike, and the end card.
TEST_F(HouseAdFixture, ScreenshotsOfTheClip) {
    Ready();
    service->Show(kPlacement);
    const std::filesystem::path dir = test::BuildDir() / "screenshots";
    const struct {
        double at;
        const char* file;
    } shots[] = {{1.2, "house_ad_flight.png"},
                 {3.0, "house_ad_strike.png"},
                 {3.2, "house_ad_split.png"},
                 {4.6, "house_ad_card.png"},
                 {5.4, "house_ad_reward.png"}};
    double now = 0;
    for (const auto& s : shots) {
        // Steps by the difference from the previous shot, so the times in the table must ascend:
        // 1.2 s, then 1.8 s more to reach 3.0.
        d.StepSeconds(s.at - now);
        now = s.at;
        EXPECT_TRUE(d.Screenshot(dir / s.file));
    }
    // The end card is up: the left end of the green play button (560 x 190 reference pixels,
    // 280 below the centre on a 540 x 960 window).
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    const Color button = frame.GetPixel(155, 760);
    // Brightness alone would let white through, so green must also lead red and blue by 0.2 each.
    EXPECT_GT(button.g, 0.5f);
    EXPECT_GT(button.g, button.r + 0.2f);
    EXPECT_GT(button.g, button.b + 0.2f);
}

// A window wider than the phone's shape: the clip still fills it, controls stay in the corners.
TEST(HouseAdWideWindow, ClipFillsTheWindow) {
    test::TestDriver::Options o;
    o.backend.screenWidth = 900;
    o.backend.screenHeight = 960;
    // Declared before the driver for the same reason as in the fixture: the service is destroyed
    // with the engine, while its listener still exists.
    Recorder rec;
    test::TestDriver d(o);
    HouseAdService* service = InstallHouseAdService(HouseAdMode::Ready);
    service->AddListener(&rec);
    service->Initialize("house-test");
    ASSERT_TRUE(d.StepUntil([&] { return service->IsReady(kPlacement); }, 60));
    service->Show(kPlacement);
    d.StepSeconds(2.5);
    EXPECT_TRUE(d.Screenshot(test::BuildDir() / "screenshots" / "house_ad_wide.png"));
    // Shows that the button can still be reached at this shape. At 2.5 s of 5 the close counts as
    // a skip.
    ASSERT_TRUE(d.Tap(HouseAdService::kCloseButtonPath));
    EXPECT_EQ(rec.heard.back(), Finish(AdShowResult::Skipped));
}

}  // namespace
}  // namespace ob
