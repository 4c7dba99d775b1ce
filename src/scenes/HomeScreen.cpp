// The home screen: the title, the player's gold, the stage strip, the start button, and on the
// first home screen of a run the intro's touch-to-skip area in place of the start button. Only
// what works is shown; the character stands in the world behind it.
#include <string>

#include "data/DataController.h"
#include "frame/CustomText.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScenePaths.h"
#include "scenes/UiAnimations.h"
#include "scenes/UiKit.h"
#include "solo/StageProgress.h"
#include "solo/StageProgressSet.h"

namespace ob {

namespace {

StageProgress* BuildStageStrip(GameObject* home) {
    // A vertical strip at the right: two stages ahead above, the current one, two behind below.
    RectTransform* strip = ui::Rect(home, "StageProgress", {1, 0.5f}, {-120, 60}, {200, 700});
    strip->transform().localScale = Vec3(1.25f, 1.25f, 1);
    ui::ImageAt(strip->gameObject(), "Line", ui::Art("Game", "StageLine"), ui::kCenter, {0, 0}, {16, 480},
                Color(1, 1, 1, 0.55f));
    auto* progress = strip->gameObject()->AddComponent<StageProgress>();
    progress->stageSpriteArray = {ui::Art("Game", "StageNormal"), ui::Art("Game", "StageCurrent"),
                                  ui::Art("Game", "StageBoss")};
    std::vector<StageProgressSet*> markers;
    for (int i = 0; i < 5; ++i) {
        RectTransform* marker = ui::Rect(strip->gameObject(), "Stage" + std::to_string(i), ui::kCenter,
                                         {0, progress->RestY(i)}, {110, 110});
        Image* glow = ui::ImageAt(marker->gameObject(), "BossEffect", ui::Art("Game", "StageBossEffect"), ui::kCenter,
                                  {0, 0}, {170, 170});
        Image* image = ui::AddImage(ui::Rect(marker->gameObject(), "Image", ui::kCenter, {0, 0}, {110, 110}), nullptr);
        ui::TextStyle style;
        style.size = 43;
        Text* number = ui::AddText(marker->gameObject(), "Number", "", ui::kCenter, {0, 2}, {110, 80}, style);
        auto* set = marker->gameObject()->AddComponent<StageProgressSet>();
        set->rectTransform = marker;
        set->SetParts(progress, image, number, glow);
        markers.push_back(set);
    }
    progress->SetProgressSetList(markers);
    return progress;
}

}  // namespace

Button* AddHomeButton(GameObject* home, const std::string& name, const home::Slot& slot, const std::string& iconKey,
                      const std::string& labelCode) {
    Button* button = ui::AddButton(home, name, "ButtonRound", ui::kBottomLeft, slot.position, slot.size);
    ui::AddIcon(button->gameObject(), iconKey, {0, 6}, slot.size.x * 0.66f);
    if (!labelCode.empty()) {
        ui::TextStyle style;
        style.size = 32;
        ui::AddLocalText(button->gameObject(), "Label", labelCode, ui::kBottom, {0, -22}, {slot.size.x + 70, 44},
                         style);
    }
    return button;
}

HomeParts BuildHome(GameObject* canvas) {
    HomeParts h;
    RectTransform* home = ui::Stretch(canvas, "Home");
    h.home = home->gameObject();

    RectTransform* logo = ui::Rect(h.home, "Logo", ui::kTop, {0, -230}, {880, 391});
    ui::AddImage(logo, ui::Art("UI", "TitleLogo"));
    h.uiAnimators.push_back(logo->gameObject()->AddComponent<Animator>(UiAnimations::Pulse(0.025f, 2.4f)));

    // Gold: a plate with the coin at the top left; the text itself sits directly under Home.
    ui::ImageAt(h.home, "GoldPlate", ui::Art("UI", "NameTag"), ui::kTopLeft, {230, -70}, {380, 96});
    ui::ImageAt(h.home, "GoldIcon", ui::Art("Icons", "Gold"), ui::kTopLeft, {80, -70}, {96, 96});
    ui::TextStyle goldStyle;
    goldStyle.size = 54;
    goldStyle.color = ui::kGold;
    goldStyle.alignment = TextAnchor::MiddleRight;
    h.goldText = ui::AddText(h.home, "GoldText", "0", ui::kTopLeft, {270, -70}, {260, 90}, goldStyle);

    // The player's name at the top right.
    ui::ImageAt(h.home, "NamePlate", ui::Art("UI", "NameTag"), ui::kTopRight, {-230, -70}, {380, 96});
    ui::TextStyle nameStyle;
    nameStyle.size = 46;
    h.nicknameText = ui::AddText(h.home, "NicknameText", DataController::Instance()->playerData.nickName, ui::kTopRight,
                                 {-230, -70}, {340, 90}, nameStyle);
    ui::ShrinkToFit(h.nicknameText, 18);  // a long name of wide letters fits the plate

    h.stageProgress = BuildStageStrip(h.home);

    h.startButton = ui::AddButton(h.home, "StartButton", "ButtonGreen", ui::kBottomLeft, home::kStart.position,
                                  home::kStart.size, "13001");
    h.uiAnimators.push_back(h.startButton->gameObject()->AddComponent<Animator>(UiAnimations::Pulse(0.04f, 1.2f)));
    BuildCharacterHomeButtons(h);

    h.versusButton = ui::AddButton(h.home, "VersusButton", "ButtonBlue", ui::kBottomLeft, home::kVersus.position,
                                   home::kVersus.size, "13002");
    ui::AddIcon(h.versusButton->gameObject(), "Versus", {-home::kVersus.size.x * 0.5f + 70, 4}, 96);

    h.questButton = AddHomeButton(h.home, "QuestButton", home::kQuest, "Quest", "13004");
    h.achievementButton = AddHomeButton(h.home, "AchievementButton", home::kAchievement, "Trophy", "13005");
    h.rankingButton = AddHomeButton(h.home, "RankingButton", home::kRanking, "Ranking", "13010");
    h.shopButton = AddHomeButton(h.home, "ShopButton", home::kShop, "Shop", "13003");
    h.optionButton = AddHomeButton(h.home, "OptionButton", home::kOption, "Settings", "13011");

    // The intro's skip area: the whole screen, with a beckoning arrow where the button will be.
    RectTransform* skip = ui::Stretch(h.home, "SkipPanel");
    ui::AddImage(skip, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    h.skipButton = skip->gameObject()->AddComponent<Button>();
    h.skipButton->transition = Selectable::Transition::None;
    RectTransform* arrow = ui::Rect(h.skipPanel = skip->gameObject(), "Arrow", ui::kBottom, {0, 340}, {170, 170});
    ui::AddImage(arrow, ui::Art("Icons", "Play"));
    h.uiAnimators.push_back(arrow->gameObject()->AddComponent<Animator>(UiAnimations::Pulse(0.18f, 0.9f)));
    skip->gameObject()->SetActive(false);
    return h;
}

}  // namespace ob
