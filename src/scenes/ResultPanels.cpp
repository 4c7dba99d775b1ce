// The panels over the game: the pause panel, the end-of-game result panel, the quit message,
// the game-over caption and the final score's count-up. All start hidden; each is a dimmed
// full-screen layer that takes the touches meant for what lies under it.
#include <string>

#include "frame/CustomText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ActiveRowLayout.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/BreakScorePanel.h"
#include "solo/GameOverPanel.h"
#include "solo/InGamePausePanel.h"

namespace ob {

namespace {

// A label at the left of a row and its value at the right.
Text* Row(GameObject* layer, const std::string& name, const std::string& labelCode, float y, Color valueColor) {
    // The label starts at x -340 and the value ends at 320. Their boxes overlap from 20 to 160,
    // which works because the texts are aligned to opposite sides; a label up to 360 units long
    // stays clear of the value's box.
    ui::TextStyle label;
    label.size = 46;
    label.color = ui::kInk;
    label.alignment = TextAnchor::MiddleLeft;
    label.shadow = false;
    // The label takes the name with "Label" added, so the plain name stays with the value, which
    // is the object the paths in ScenePaths.h lead to.
    ui::AddLocalText(layer, name + "Label", labelCode, ui::kCenter, {-90, y}, {500, 80}, label);
    ui::TextStyle value;
    value.size = 60;
    value.color = valueColor;
    value.alignment = TextAnchor::MiddleRight;
    value.shadow = false;
    return ui::AddText(layer, name, "0", ui::kCenter, {170, y}, {300, 90}, value);
}

// Adds no click listeners: the buttons go to the panel script and also into the parts, where the
// scene's wiring finds them. The frame sits 40 units low, so its top is at 390 and the title 10
// below that.
void BuildPausePanel(GameObject* panels, PanelParts& p) {
    GameObject* layer = ui::PanelLayer(panels, "PausePanel", {800, 860}, -40);
    ui::PanelTitle(layer, "13043", 380);
    p.pauseContinue = ui::AddButton(layer, "ContinueButton", "ButtonGreen", ui::kCenter, {0, 160}, {560, 170}, "13044");
    p.pauseRetry = ui::AddButton(layer, "RetryButton", "ButtonYellow", ui::kCenter, {0, -50}, {560, 170}, "13037");
    p.pauseHome = ui::AddButton(layer, "HomeButton", "ButtonBlue", ui::kCenter, {0, -260}, {560, 170}, "13038");
    // Hidden before the panel is added: opening it pushes it on the back-key stack and pauses.
    layer->SetActive(false);
    p.pausePanel = layer->AddComponent<InGamePausePanel>();
    p.pausePanel->_continueButton = p.pauseContinue;
    p.pausePanel->_retryButton = p.pauseRetry;
    p.pausePanel->_homeButton = p.pauseHome;
}

void BuildGameOverPanel(GameObject* panels, PanelParts& p) {
    GameObject* layer = ui::PanelLayer(panels, "GameOverPanel", {900, 1120}, 20);
    // The ribbon carries a trophy: the rows below say what the game was worth.
    ui::ImageAt(layer, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, 570}, {760, 196});
    ui::ImageAt(layer, "Trophy", ui::Art("Icons", "Trophy"), ui::kCenter, {0, 586}, {130, 130});
    auto* panel = layer->AddComponent<GameOverPanel>();
    panel->_pointText = Row(layer, "PointText", "13031", 400, ui::kInk);
    // The final score uses the common row layout, but is enlarged from the row's 60 to stand out.
    panel->_pointText->fontSize = 84;
    panel->_maxPointText = Row(layer, "MaxPointText", "13032", 290, Color::FromBytes(120, 90, 220));
    panel->_breakedPlanetText = Row(layer, "BreakedPlanetText", "13033", 190, ui::kInk);
    panel->_goldText = Row(layer, "GoldText", "13034", 90, Color::FromBytes(214, 150, 20));
    ui::ImageAt(layer, "GoldIcon", ui::Art("Icons", "Gold"), ui::kCenter, {-390, 90}, {70, 70});

    RectTransform* mark = ui::Rect(layer, "NewPlanetImage", ui::kCenter, {0, -10}, {760, 100});
    // The mark is the parent of the icon and the text, so switching this one object on or off
    // shows or hides all three.
    panel->_newPlanetImage = ui::AddImage(mark, ui::Art("UI", "NameTag"));
    // Anchored to the mark's left edge, not its centre, so the icon keeps its place if the mark's
    // width changes.
    ui::ImageAt(mark->gameObject(), "New", ui::Art("Icons", "New"), {0, 0.5f}, {40, 10}, {110, 110});
    ui::TextStyle found;
    found.size = 42;
    found.color = ui::kInk;
    found.shadow = false;
    ui::AddLocalText(mark->gameObject(), "Text", "13042", ui::kCenter, {40, 0}, {620, 80}, found);
    mark->gameObject()->SetActive(false);

    p.overRetry = ui::AddButton(layer, "RetryButton", "ButtonYellow", ui::kCenter, {-200, -170}, {380, 150}, "13037");
    p.overHome = ui::AddButton(layer, "HomeButton", "ButtonBlue", ui::kCenter, {200, -170}, {380, 150}, "13038");
    // The two video offers share one place: a lost game offers the one, a cleared game the other.
    p.overContinue = ui::AddButton(layer, "ContinueButton", "ButtonGreen", ui::kCenter, {0, -360}, {780, 160}, "13040");
    // Only this icon is kept, because the panel gets it as _adIconObject; the icon on the other
    // offer stays with its button.
    Image* video = ui::AddIcon(p.overContinue->gameObject(), "Video", {-330, 4}, 90);
    p.overClearAds =
        ui::AddButton(layer, "ClearAdsButton", "ButtonPurple", ui::kCenter, {0, -360}, {780, 160}, "13041");
    ui::AddIcon(p.overClearAds->gameObject(), "Video", {-330, 4}, 90);
    // Moves both labels 45 units right to make room for the video icon at the left, and sets a
    // font size of 46. A button without a "Label" child is left as it is.
    for (Button* b : {p.overContinue, p.overClearAds})
        if (GameObject* label = b->gameObject()->FindChild("Label")) {
            label->transform().localPosition += Vec3(45, 0, 0);
            if (auto* text = label->GetComponent<CustomText>()) text->fontSize = 46;
        }
    // Retry and home close up in the middle when the panel hides retry.
    auto* row = layer->AddComponent<ActiveRowLayout>();
    // Spacing and y repeat the places given above: two buttons of 380 with 20 between them have
    // their centres at -200 and 200. Change the size or position of the buttons and these values
    // together.
    row->items = {p.overRetry->GetComponent<RectTransform>(), p.overHome->GetComponent<RectTransform>()};
    row->spacing = 20;
    row->y = -170;

    // The panel gets the objects, to show or hide them, while the parts keep the Button components
    // for the click wiring.
    panel->_continueButton = p.overContinue->gameObject();
    panel->_clearAdsButton = p.overClearAds->gameObject();
    panel->_retryButton = p.overRetry->gameObject();
    panel->_adIconObject = video->gameObject();
    panel->_clearSound = ui::Sound("SfxClear");
    panel->_failSound = ui::Sound("SfxFail");
    p.gameOverPanel = panel;
    layer->SetActive(false);
}

// This message has no script of its own. The builder hands out the layer and both buttons, and the
// wiring has to open it, close it and answer the clicks.
void BuildQuitMessage(GameObject* panels, PanelParts& p) {
    GameObject* layer = ui::PanelLayer(panels, "QuitMessage", {820, 560});
    ui::TextStyle question;
    question.size = 58;
    question.color = ui::kInk;
    question.shadow = false;
    ui::AddLocalText(layer, "Message", "13045", ui::kCenter, {0, 110}, {700, 140}, question);
    p.quitCancel = ui::AddButton(layer, "CancelButton", "ButtonGrey", ui::kCenter, {-190, -110}, {330, 140}, "13016");
    p.quitButton = ui::AddButton(layer, "QuitButton", "ButtonRed", ui::kCenter, {190, -110}, {330, 140}, "13015");
    p.quitMessage = layer;
    layer->SetActive(false);
}

void BuildCaptionAndCount(GameObject* panels, PanelParts& p) {
    // Caption and count-up are made with plain rects instead of PanelLayer, so neither has a panel
    // frame around it.
    GameObject* caption = ui::Stretch(panels, "GameOverCaption")->gameObject();
    ui::ImageAt(caption, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, 120}, {900, 232});
    ui::TextStyle big;
    big.size = 92;
    ui::AddLocalText(caption, "Text", "13036", ui::kCenter, {0, 138}, {760, 140}, big);
    caption->SetActive(false);
    p.gameOverCaption = caption;

    GameObject* count = ui::Rect(panels, "BreakScorePanel", ui::kCenter, {0, 300}, {800, 300})->gameObject();
    ui::TextStyle label;
    label.size = 56;
    ui::AddLocalText(count, "Label", "13031", ui::kCenter, {0, 80}, {600, 80}, label);
    ui::TextStyle number;
    number.size = 130;
    number.color = ui::kGold;
    // Shows "0" until the count-up script, which gets this text below, writes to it.
    Text* score = ui::AddText(count, "ScoreText", "0", ui::kCenter, {0, -40}, {800, 170}, number);
    p.breakScorePanel = count->AddComponent<BreakScorePanel>();
    p.breakScorePanel->_scoreText = score;
    p.breakScorePanel->_coinSound = ui::Sound("SfxCoin");
    count->SetActive(false);
}

}  // namespace

PanelParts BuildPanels(GameObject* canvas) {
    PanelParts p;
    p.panels = ui::Stretch(canvas, "Panels")->gameObject();
    // The order of these calls is the order of the children, and later ones lie over earlier ones:
    // the pause panel over the result panel, and the quit message over everything else here. The
    // shared parent must exist first.
    BuildCaptionAndCount(p.panels, p);
    BuildGameOverPanel(p.panels, p);
    BuildPausePanel(p.panels, p);
    BuildQuitMessage(p.panels, p);
    return p;
}

}  // namespace ob
