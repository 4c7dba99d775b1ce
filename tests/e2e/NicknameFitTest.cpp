// The nickname on screen: the widest names the rule allows stay inside the input field and the
// home badge, and the nickname panel's OK button looks disabled while it cannot be pressed.
#include <algorithm>
#include <string>

#include "e2e/E2EScenes.h"
#include "frame/NicknameRule.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

// Sixteen of the widest Latin letter, and eight Korean syllables: the longest names of each kind.
const char* const kWidestNames[] = {"WWWWWWWWWWWWWWWW",
                                    "\xEB\xB7\x81\xEB\xB7\x81\xEB\xB7\x81\xEB\xB7\x81"
                                    "\xEB\xB7\x81\xEB\xB7\x81\xEB\xB7\x81\xEB\xB7\x81"};

// The text's laid-out lines fit its rectangle (and so whatever frames it).
void ExpectFits(Text* text, const std::string& what) {
    ASSERT_NE(text, nullptr) << what;
    const TextLayout& layout = text->layout();
    auto* rect = text->gameObject()->GetComponent<RectTransform>();
    EXPECT_LE(layout.width, rect->rect().width + 0.5f) << what << " '" << text->text << "' runs out of its place";
    EXPECT_EQ(layout.lineCount, 1) << what;
    EXPECT_GE(layout.usedFontSize, 18) << what << " stays readable";
}

// Mean colourfulness (largest minus smallest channel) of the middle of an object on screen.
float Colourfulness(GameObject* o, int screenHeight) {
    Texture frame;
    EXPECT_TRUE(HeadlessScreenshot::Render(frame));
    auto* rect = o->GetComponent<RectTransform>();
    rect->SyncChain();
    const Rect r = rect->WorldBounds();
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y + r.height * 0.15f); y < static_cast<int>(r.y + r.height * 0.35f); ++y)
        for (int x = static_cast<int>(r.x + r.width * 0.1f); x < static_cast<int>(r.x + r.width * 0.3f); ++x) {
            const Color c = frame.GetPixel(x, screenHeight - 1 - y);
            sum += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0;
}

TEST_F(GameFlow, TheWidestNicknamesFitTheFieldAndTheOKButtonShowsWhenItCannotBePressed) {
    BootLoadingScene();
    ASSERT_TRUE(d->StepUntil([this] { return Shown(ScenePaths::kNicknamePanel); }, 120));
    GameObject* ok = Find(ScenePaths::kNicknameOKButton);
    const int screenH = d->engine().app().screenHeight;
    d->Step(2);
    const float disabled = Colourfulness(ok, screenH);

    auto* field = d->Get<InputField>(ScenePaths::kNicknameInput);
    for (const char* name : kWidestNames) {
        ASSERT_EQ(NicknameRule::Check(name), "") << name << " is a name the rule allows";
        field->SetTextWithoutNotify("");
        ASSERT_TRUE(d->Tap(ScenePaths::kNicknameInput));
        d->backend().QueueText(name);
        d->Step(3);
        ASSERT_EQ(field->text(), name);
        ExpectFits(d->Get<Text>("Canvas/NicknamePanel/NicknameInput/Text"), "the input field");
        Shot(std::string("nickname-field-") + (name[0] == 'W' ? "latin" : "korean"));
    }
    ASSERT_TRUE(ok->GetComponent<Button>()->interactable());
    d->Step(2);
    const float enabled = Colourfulness(ok, screenH);
    EXPECT_LT(disabled, enabled * 0.4f) << "the disabled button is grey, the enabled one green";
}

TEST_F(GameFlow, TheWidestNicknamesFitTheHomeBadge) {
    for (const char* name : kWidestNames) {
        Reset();
        DataController::Instance()->playerData.nickName = name;
        DataController::Instance()->SavePlayerData();
        BootLoadingScene();
        ASSERT_TRUE(WaitForGameScene());
        d->Step(3);
        ExpectFits(d->Get<Text>("Canvas/Home/NicknameText"), "the home badge");
        ExpectFits(d->Get<Text>("Canvas/Home/NicknameText/Face"), "the home badge's face");
        Shot(std::string("home-badge-") + (name[0] == 'W' ? "latin" : "korean"));
    }
}

}  // namespace
}  // namespace ob::test
