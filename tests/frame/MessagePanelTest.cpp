// The message panels on the scene's back-key stack: the simple panel's close listeners, the
// confirmation panel's yes and no and its "|X|" text, and the draw's reward panel.
#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/RequestMessagePanel.h"
#include "frame/RewardPanel.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Its text holds the placeholder twice, so a fill that replaces only the first one is caught.
constexpr const char* kTwiceCode = "90100";

// The good fixture tables plus a question that names its value twice.
std::filesystem::path Tables() {
    // Both statics are set on the first call only, the folder before the copy that fills it, so
    // the tests of one run share a single set of tables.
    static const test::TempFolder folder("ob-panels");
    static const bool filled = [] {
        const std::filesystem::path& d = folder.path();
        std::filesystem::copy(test::SourceDir() / "tests/data/fixtures/tables/good", d,
                              std::filesystem::copy_options::recursive);
        // The leading newline keeps the new row apart from the last one if the file does not end
        // with a line break. The fields are code, Korean, English.
        std::ofstream(d / "Datas/LocaleData.csv", std::ios::app) << "\n" << kTwiceCode << ",|X| 대 |X|,|X| vs |X|";
        return true;
    }();
    (void)filled;
    return folder.path();
}

// A panel under the message panels that records being told its front panel closed.
class BelowPanel : public BackClosePanel {
public:
    int resets = 0;
    bool GetCloseInput() override { return false; }
    bool IsOpened() override { return gameObject()->activeSelf(); }
    void ResetWhenFrontStackClosed() override { ++resets; }

protected:
    // The fixture creates this panel before the one under test, so it lies deeper in the stack.
    void OnEnable() override { BackClosableStack::Current().PushBackCloseStack(this, false); }
};

class PanelFixture : public ::testing::Test {
protected:
    static test::TestDriver::Options Opts() {
        test::TestDriver::Options o;
        o.assets = Tables();
        return o;
    }
    PanelFixture() {
        // The stack is reached through a static call and may still hold panels of an earlier test,
        // so it is emptied before new ones push themselves.
        BackClosableStack::Current().Clear();
        LocalizeController::Create()->ReadLocalizeData();
        DataController::Instance()->SetLanguage(23);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        below = Panel("Below")->AddComponent<BelowPanel>();
        logSink = Log::AddSink([this](const LogLine& l) { logged.emplace_back(l.text); });
    }
    // The sink writes to `logged` through `this`. Members are destroyed in reverse order, `logged`
    // before the driver, so the sink has to go first or a line logged during the driver's teardown
    // would reach a dead vector.
    ~PanelFixture() override { Log::RemoveSink(logSink); }

    GameObject* Panel(const char* name) {
        RectTransform* rt = RectTransform::Create(name, canvas->gameObject());
        rt->Stretch();
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject();
    }
    // A real button on the panel, bound to `onClick`, placed in a corner of its own.
    void AddButton(GameObject* panel, const char* name, Vec2 anchor, std::function<void()> onClick) {
        RectTransform* rt = RectTransform::Create(name, panel);
        // Anchors and pivot share one value, which pins the button's own corner to the same corner
        // of the panel: {1, 1} is top right, {0, 0} bottom left. Buttons in different corners do
        // not overlap, so a tap meets just one.
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetPivot(anchor);
        rt->SetSizeDelta({200, 120});
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Button>()->onClick.Add(std::move(onClick));
    }
    // Pops the stack directly instead of sending a key, so the outcome can be read without a step.
    void BackKey() { BackClosableStack::Current().PopBackCloseStack(); }
    bool Logged(const std::string& line) const {
        for (const auto& l : logged)
            if (l == line) return true;
        return false;
    }

    test::TestDriver d{Opts()};
    Canvas* canvas = nullptr;
    BelowPanel* below = nullptr;
    std::vector<std::string> logged;
    int logSink = 0;
};

class SimplePanelTest : public PanelFixture {
protected:
    SimplePanelTest() {
        GameObject* o = Panel("Message");
        panel = o->AddComponent<SimpleBackClosablePanel>();
        panel->messageText = RectTransform::Create("Text", o)->gameObject()->AddComponent<Text>();
        AddButton(o, "CloseButton", {1, 1}, [this] { panel->OnTouchCloseButton(); });
        d.Step();
    }
    SimpleBackClosablePanel* panel = nullptr;
};

TEST_F(SimplePanelTest, WithoutListenersTheBackKeyLeavesItOpenAndTheCloseButtonCloses) {
    BackKey();
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(below->resets, 0);
    // The back key needs a listener's consent, but the close button closes without one and the
    // missing listener is only logged.
    ASSERT_TRUE(d.Tap("Canvas/Message/CloseButton"));
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_TRUE(Logged("Listener is null"));
}

TEST_F(SimplePanelTest, TheLastListenerDecidesWhetherTheBackKeyCloses) {
    struct Case {
        const char* name;
        std::vector<bool> answers;
        bool closes;
    } cases[] = {{"refuses", {false}, false},
                 {"agrees", {true}, true},
                 {"last agrees", {false, true}, true},
                 {"last refuses", {true, false}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the panel if the previous case closed it. After a refusal it is still open and
        // has to be on the stack still, or the next case could not close it.
        panel->gameObject()->SetActive(true);
        below->resets = 0;
        int calls = 0;
        for (bool answer : c.answers)
            panel->OnCloseInputEventListener.Add([&calls, answer] {
                ++calls;
                return answer;
            });
        BackKey();
        EXPECT_EQ(panel->IsOpened(), !c.closes);
        EXPECT_EQ(below->resets, c.closes ? 1 : 0) << "the panel below hears only of a close";
        // An agreed close runs the listeners again on the way out, as the close button does.
        const int n = static_cast<int>(c.answers.size());
        // For {false, true} the two listeners run once for the answer and once more for the close,
        // 4 calls; for {true, false} they run only for the answer, 2 calls.
        EXPECT_EQ(calls, c.closes ? 2 * n : n);
        EXPECT_EQ(panel->OnCloseInputEventListener.Count(), c.closes ? 0u : c.answers.size());
        // A refused close keeps its listeners, and they refer to this round's `calls`, so they
        // must be gone before that variable is.
        panel->OnCloseInputEventListener.Clear();
    }
}

TEST_F(SimplePanelTest, ListenersBelongToOneOpening) {
    int calls = 0;
    panel->OnCloseInputEventListener.Add([&] {
        ++calls;
        panel->gameObject()->SetActive(false);  // closes it itself: the close does not run it twice
        return true;
    });
    panel->SetText("hello");
    EXPECT_EQ(panel->messageText->text, "hello");
    BackKey();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panel->IsOpened());
    // The panel below is told once, even though the listener had already closed the front panel
    // itself.
    EXPECT_EQ(below->resets, 1);
    panel->gameObject()->SetActive(true);  // opened again: pushed again, no listeners
    BackKey();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(panel->IsOpened());
}

class RequestPanelTest : public PanelFixture {
protected:
    RequestPanelTest() {
        GameObject* o = Panel("Request");
        panel = o->AddComponent<RequestMessagePanel>();
        panel->requestMessageText = RectTransform::Create("Question", o)->gameObject()->AddComponent<CustomText>();
        // Set before the first step, because that is when the text translates its code.
        panel->requestMessageText->localizeCode = kTwiceCode;
        AddButton(o, "YesButton", {0, 0}, [this] { panel->OnTouchYesButton(); });
        AddButton(o, "NoButton", {1, 0}, [this] { panel->OnTouchNoButton(); });
        d.Step();
        // Each listener notes its name and the number of arguments, so "yes0" means that yes ran
        // with none.
        panel->OnRequestYesEventListener.Add(
            [this](const std::vector<std::any>& args) { heard.push_back("yes" + std::to_string(args.size())); });
        panel->OnRequestNoEventListener.Add(
            [this](const std::vector<std::any>& args) { heard.push_back("no" + std::to_string(args.size())); });
    }
    RequestMessagePanel* panel = nullptr;
    std::vector<std::string> heard;
};

TEST_F(RequestPanelTest, BackKeyMeansYesOrNoAndNeverTellsThePanelBelow) {
    for (bool isCloseYes : {false, true}) {
        SCOPED_TRACE(isCloseYes ? "yes" : "no");
        heard.clear();
        panel->isCloseYes = isCloseYes;
        // Nothing here closes the panel, so it must stay on the stack after the first round for
        // the second key press to reach it.
        BackKey();
        EXPECT_EQ(heard, std::vector<std::string>{isCloseYes ? "yes0" : "no0"});
        EXPECT_TRUE(panel->IsOpened()) << "the listeners close it, not the panel";
        EXPECT_EQ(below->resets, 0);
    }
}

TEST_F(RequestPanelTest, ButtonsRunTheirListenersAndClosingRemovesThemAll) {
    ASSERT_TRUE(d.Tap("Canvas/Request/NoButton"));
    ASSERT_TRUE(d.Tap("Canvas/Request/YesButton"));
    EXPECT_EQ(heard, (std::vector<std::string>{"no0", "yes0"}));
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(panel->OnRequestYesEventListener.Count(), 0u);
    EXPECT_EQ(panel->OnRequestNoEventListener.Count(), 0u);
    // Log lines pile up over the test, so this has to be checked before the second close, which
    // does write the message.
    EXPECT_FALSE(Logged("OnRequestYesEventListener is Null"));
    panel->gameObject()->SetActive(true);
    panel->gameObject()->SetActive(false);  // closed again with no listeners: both lists say so
    EXPECT_TRUE(Logged("OnRequestYesEventListener is Null"));
    EXPECT_TRUE(Logged("OnRequestNoEventListener is Null"));
}

TEST_F(RequestPanelTest, EveryPlaceholderIsFilledFromAFreshTranslation) {
    CustomText* text = panel->requestMessageText;
    EXPECT_EQ(text->text, "|X| 대 |X|");
    panel->SetRequestMessage("2000");
    EXPECT_EQ(text->text, "2000 대 2000");
    panel->SetRequestMessage("500");  // translated again, so the earlier value does not stay
    EXPECT_EQ(text->text, "500 대 500");
    DataController::Instance()->SetLanguage(10);
    // Filling must carry on behind the inserted text. A search that began again from the start
    // would find the new "|X|" each time and never end.
    panel->SetRequestMessage("|X|");  // a value that looks like the placeholder is not refilled
    EXPECT_EQ(text->text, "|X| vs |X|");
}

class RewardPanelTest : public PanelFixture {
protected:
    RewardPanelTest() {
        GameObject* o = Panel("Reward");
        panel = o->AddComponent<RewardPanel>();
        panel->drawRewardBox = Panel("RewardBox");
        // Starts closed, so finding it active later proves that PlayAnimation opened it.
        panel->drawRewardBox->SetActive(false);
        // The panel keeps a pointer to the fixture's flag and reports the kind of prize through
        // it.
        panel->drawRewardBoxIsToken = &isToken;
        panel->rewardImage = RectTransform::Create("Picture", o)->gameObject()->AddComponent<Image>();
        panel->rewardText = RectTransform::Create("Text", o)->gameObject()->AddComponent<Text>();
        auto* storage = GameObject::Create("CharacterSprites")->AddComponent<SpriteStorage>();
        cat = Picture("Cat");
        // The cat is second in the list, so a panel that simply took the first picture would fail.
        storage->SetSpriteList({Picture("Dog"), cat});
        panel->characterSpriteStorage = storage;
        panel->tokenIcon = token = Picture("Token");
        d.Step();
    }
    // Each call makes a new sprite, so comparing pointers is enough to tell which picture is
    // shown.
    static SpritePtr Picture(const char* name) { return Sprite::FromTexture(Texture::Create(4, 4), name); }

    RewardPanel* panel = nullptr;
    bool isToken = true;
    SpritePtr cat, token;
};

TEST_F(RewardPanelTest, TokenPrizeShowsTheCountInTheTokenText) {
    // Set to the opposite of the expected value, so that the check below proves the panel wrote
    // it.
    isToken = false;
    panel->PlayAnimation(ItemArgs(ItemType::Token, 13116));
    EXPECT_TRUE(panel->drawRewardBox->activeSelf());
    EXPECT_TRUE(isToken);
    // The number passed in is the count here, and it takes the place of |X| in the Korean token
    // text.
    EXPECT_EQ(panel->rewardText->text, "토큰 13116개");
    EXPECT_EQ(panel->rewardImage->sprite, token);
    DataController::Instance()->SetLanguage(10);
    // A second play builds the text anew in the current language, so neither the old count nor the
    // Korean words remain.
    panel->PlayAnimation(ItemArgs(ItemType::Token, 5));
    EXPECT_EQ(panel->rewardText->text, "5 Tokens");
}

TEST_F(RewardPanelTest, CharacterPrizeShowsItsPictureAndName) {
    panel->PlayAnimation(ItemArgs(ItemType::Character, "12101"));
    EXPECT_TRUE(panel->drawRewardBox->activeSelf());
    // The flag starts true in the fixture, so false shows that a character prize clears it.
    EXPECT_FALSE(isToken);
    EXPECT_EQ(panel->rewardImage->sprite, cat);
    EXPECT_EQ(panel->rewardText->text, "냥이");
}

TEST_F(RewardPanelTest, OtherPrizesOnlyShowTheBox) {
    panel->rewardText->SetText("before");
    panel->PlayAnimation(ItemArgs(ItemType::Gold, 300));
    EXPECT_TRUE(panel->drawRewardBox->activeSelf());
    EXPECT_TRUE(isToken);
    EXPECT_EQ(panel->rewardText->text, "before");
    // No earlier prize has set a picture in this test, and gold sets none, so the image is still
    // empty.
    EXPECT_EQ(panel->rewardImage->sprite, nullptr);
}

TEST_F(RewardPanelTest, ClosesLikeAMessagePanel) {
    int calls = 0;
    // The listener agrees on each call. It runs once for the answer and once more during the
    // close, which gives the 2 calls checked below.
    panel->OnCloseInputEventListener.Add([&] { return ++calls > 0; });
    BackKey();
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(below->resets, 1);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace ob
