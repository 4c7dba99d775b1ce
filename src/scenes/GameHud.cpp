// The game's interface: score and planet count with the next planet's preview at the top, the
// time gauge under them, the stage banner, the pattern column between the two pattern buttons
// at the bottom, the combo number, the cycle's points and the wrong-press flash.
#include <string>

#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/PointerTrigger.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiAnimations.h"
#include "scenes/UiKit.h"
#include "solo/ComboNumCreater.h"
#include "solo/PatternGauge.h"

namespace ob {

namespace {

constexpr float kButtonY = 300;     // centre of the pattern buttons above the bottom edge
constexpr float kColumnFoot = 330;  // the current block's place above the bottom edge
// The column shows through a window from the bottom edge up to here: below the character's place
// in a round (its feet stay above the screen's middle on every phone shape), whatever the stage's
// block count. Four blocks (180 apart) fit whole; later ones come into view as the column sinks.
constexpr float kColumnTop = 950;
constexpr float kColumnWidth = 240;

Image* FilledBar(GameObject* parent, const std::string& name, const std::string& key) {
    Image* bar = ui::ImageAt(parent, name, ui::Art("Game", key), ui::kCenter, {8, 0}, {960, 72});
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillOrigin = static_cast<int>(Image::OriginHorizontal::Left);
    return bar;
}

void BuildTopBar(GameObject* game, HudParts& h) {
    // Next planet preview with the planet number under it.
    RectTransform* next = ui::Rect(game, "NextPlanet", ui::kTopLeft, {130, -130}, {190, 190});
    ui::AddImage(next, ui::Art("Game", "NextPlanetFrame"));
    h.nextPlanetImage = ui::ImageAt(next->gameObject(), "Planet", nullptr, ui::kCenter, {0, 0}, {140, 140});
    h.nextPlanetImage->preserveAspect = true;
    // The frame's tag carries the word in the player's language, over the planet's edge.
    ui::TextStyle tag;
    tag.size = 28;
    CustomText* nextLabel =
        ui::AddLocalText(next->gameObject(), "NextLabel", "13200", ui::kCenter, {0, -74}, {92, 36}, tag);
    ui::ShrinkToFit(nextLabel, 16);
    ui::TextStyle count;
    count.size = 46;
    count.alignment = TextAnchor::MiddleRight;
    h.planetCountText = ui::AddText(game, "PlanetCountText", "1", ui::kTopLeft, {132, -262}, {80, 60}, count);
    count.alignment = TextAnchor::MiddleLeft;
    count.color = Color(1, 1, 1, 0.7f);
    ui::AddText(game, "PlanetCountMax", "/10", ui::kTopLeft, {212, -262}, {90, 60}, count);

    ui::ImageAt(game, "ScorePlate", ui::Art("Game", "ScorePlate"), ui::kTop, {0, -110}, {500, 120});
    ui::TextStyle score;
    score.size = 68;
    h.scoreText = ui::AddText(game, "ScoreText", "0", ui::kTop, {0, -110}, {460, 110}, score);
    ui::TextStyle plus;
    plus.size = 50;
    plus.color = ui::kGold;
    plus.shadow = false;
    h.plusPointsText = ui::AddText(game, "PlusPointsText", "", ui::kTop, {0, -200}, {460, 70}, plus);
    h.plusPointsText->gameObject()->SetActive(false);

    h.pauseButton = ui::AddButton(game, "PauseButton", "ButtonRound", ui::kTopRight, {-110, -110}, {150, 150});
    ui::AddIcon(h.pauseButton->gameObject(), "Pause", {0, 4}, 84);
}

void BuildTimeGauge(GameObject* game, HudParts& h) {
    RectTransform* gauge = ui::Rect(game, "TimeGauge", ui::kTop, {0, -360}, {1000, 120});
    // The frame and fills live in a child that shakes on a wrong press.
    RectTransform* shake = ui::Rect(gauge->gameObject(), "Shake", ui::kCenter, {0, 0}, {1000, 120});
    ui::AddImage(shake, ui::Art("Game", "GaugeFrame"));
    h.timeFillGreen = FilledBar(shake->gameObject(), "Green", "GaugeFillGreen");
    h.timeFillGreen->fillAmount = 0;
    h.timeFillRed = FilledBar(shake->gameObject(), "Red", "GaugeFillRed");
    h.timeFillRed->fillAmount = 0;
    h.timeFill = FilledBar(shake->gameObject(), "Fill", "GaugeFill");
    ui::ImageAt(shake->gameObject(), "Clock", ui::Art("Game", "GaugeClock"), {0, 0.5f}, {10, 4}, {130, 130});
    h.gaugeWarningAnimator = gauge->gameObject()->AddComponent<Animator>(UiAnimations::GaugeWarning("Shake"));
}

void BuildPatternArea(GameObject* game, GameObject* canvas, HudParts& h) {
    // Lights first (under the buttons), then the buttons, then the column between them.
    const Vec2 red{270, kButtonY}, blue{-270, kButtonY};
    h.lights[0] = ui::ImageAt(game, "RedLight", ui::Art("Game", "ButtonLightIdle"), ui::kBottomLeft, red, {470, 470});
    h.lights[1] =
        ui::ImageAt(game, "BlueLight", ui::Art("Game", "ButtonLightIdle"), ui::kBottomRight, blue, {470, 470});
    RectTransform* redRect = ui::Rect(game, "RedButton", ui::kBottomLeft, red, {390, 390});
    h.redButton = ui::AddImage(redRect, ui::Art("Game", "PatternButtonRed"), Color::White(), true);
    h.redTrigger = redRect->gameObject()->AddComponent<PointerTrigger>();
    RectTransform* blueRect = ui::Rect(game, "BlueButton", ui::kBottomRight, blue, {390, 390});
    h.blueButton = ui::AddImage(blueRect, ui::Art("Game", "PatternButtonBlue"), Color::White(), true);
    h.blueTrigger = blueRect->gameObject()->AddComponent<PointerTrigger>();

    // The column lies outside the game's interface object, which is off on the home screen:
    // the round sets its animator's "show" as a game starts, while the interface comes on.
    RectTransform* panel = ui::Rect(canvas, "PatternPanel", ui::kBottom, {0.5f, 0}, {0, 0}, {kColumnWidth, kColumnTop});
    panel->gameObject()->AddComponent<RectMask2D>();
    h.patternPanel = panel->gameObject();
    RectTransform* column = ui::Rect(h.patternPanel, "PatternGauge", ui::kBottom, {0, kColumnFoot}, {200, 160});
    h.patternGauge = column->gameObject()->AddComponent<PatternGauge>();
    RectTransform* block = ui::Rect(column->gameObject(), "Block", ui::kCenter, {0, 0}, {200, 160});
    ui::AddImage(block, ui::Art("Game", "BlockRed"));
    block->gameObject()->SetActive(false);
    h.blockTemplate = block->gameObject();
    h.patternGauge->patternRedSprite = ui::Art("Game", "BlockRed");
    h.patternGauge->patternBlueSprite = ui::Art("Game", "BlockBlue");
    h.patternAnimator = panel->gameObject()->AddComponent<Animator>(UiAnimations::PatternShow("PatternGauge"));
}

void BuildCombo(GameObject* game, HudParts& h) {
    // The creater pools its digits under its own object; they are shown under the container.
    RectTransform* creater = ui::Rect(game, "Combo", ui::kCenter, {300, 60}, {10, 10});
    h.combo = creater->gameObject()->AddComponent<ComboNumCreater>();
    RectTransform* digit = ui::Rect(creater->gameObject(), "Digit", ui::kCenter, {0, 0}, {200, 160});
    h.combo->_baseImage = ui::AddImage(digit, ui::Art("Game", "Combo0"));
    digit->gameObject()->SetActive(false);
    RectTransform* container = ui::Rect(game, "ComboNumber", ui::kCenter, {300, 60}, {10, 10});
    ui::TextStyle label;
    label.size = 64;
    label.color = ui::kGold;
    CustomText* comboLabel =
        ui::AddLocalText(container->gameObject(), "Label", "13047", ui::kCenter, {0, -110}, {300, 90}, label);
    ui::ShrinkToFit(comboLabel, 32);
    h.combo->_comboTextObject = container->gameObject();
    for (int i = 0; i < 10; ++i) h.combo->_spriteNumList.push_back(ui::Art("Game", "Combo" + std::to_string(i)));
    container->gameObject()->SetActive(false);
}

void BuildStageBanner(GameObject* game, HudParts& h) {
    RectTransform* banner = ui::Rect(game, "StageBanner", ui::kCenter, {0, 0}, {900, 240});
    ui::AddImage(banner, ui::Art("Game", "StageBanner"));
    ui::TextStyle label;
    label.size = 74;
    label.color = ui::kCream;
    // "Stage |X|" without its number: the number is a text of its own, set by the round.
    std::string stage = LocalizeController::Instance()->GetText("13030");
    if (const size_t x = stage.find("|X|"); x != std::string::npos) stage.erase(x, 3);
    while (!stage.empty() && stage.back() == ' ') stage.pop_back();
    ui::AddText(banner->gameObject(), "Label", stage, ui::kCenter, {-70, 6}, {360, 110}, label);
    ui::TextStyle number;
    number.size = 120;
    number.color = ui::kGold;
    h.stageText = ui::AddText(banner->gameObject(), "StageText", "1", ui::kCenter, {170, 6}, {240, 150}, number);
    h.stageBanner = banner->gameObject();
    h.stageBanner->SetActive(false);
}

}  // namespace

HudParts BuildHud(GameObject* canvas) {
    HudParts h;
    RectTransform* game = ui::Stretch(canvas, "Game");
    h.game = game->gameObject();
    BuildTimeGauge(h.game, h);
    BuildTopBar(h.game, h);
    BuildPatternArea(h.game, canvas, h);
    BuildCombo(h.game, h);

    ui::TextStyle points;
    points.size = 96;
    points.color = ui::kGold;
    points.shadow = false;
    h.cyclePointsText = ui::AddText(h.game, "CyclePointsText", "", ui::kCenter, {0, 420}, {700, 140}, points);
    h.cyclePointsText->color.a = 0;
    h.cyclePointsAnimator = h.cyclePointsText->gameObject()->AddComponent<Animator>(UiAnimations::ScorePop());

    BuildStageBanner(h.game, h);

    Image* flash =
        ui::AddImage(ui::Stretch(h.game, "WarningFlash"), ui::Art("Game", "WarningFlash"), Color(1, 1, 1, 0));
    h.warningFlashAnimator = flash->gameObject()->AddComponent<Animator>(UiAnimations::WarningFlash());
    return h;
}

}  // namespace ob
