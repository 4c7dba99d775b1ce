// The ranking panel: the player's row under the title (with its online rank under the medal),
// then five list rows.
#include "data/DataController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/RankingContent.h"
#include "progression/RankingPanel.h"
#include "scenes/HomePanels.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob::home_panels {

namespace {

// Builds the ranking panel: one shared row builder makes the player's own row and the list rows,
// and the panel keeps a pointer to each row's content. Names, scores and ranks start empty, so the
// rows show no results until they are filled. The player's row has to exist before the online rank
// text, which is its child.
constexpr Vec2 kFrame{980, 1500};
constexpr int kRows = 5;

// own changes nothing but the plate behind the row; everything else is the same for the player and
// the list.
RankingContent* BuildRow(GameObject* parent, RankingPanel* panel, const std::string& name, float y, bool own) {
    RectTransform* r = ui::Rect(parent, name, ui::kCenter, {0, y}, {880, 170});
    ui::AddImage(r, ui::Art("UI", own ? "ListBoxDone" : "ListBox"));
    GameObject* row = r->gameObject();
    auto* content = row->AddComponent<RankingContent>();
    content->_rankingPanel = panel;
    // Starts without a sprite and shares its centre with the rank number below, so a row has one
    // place for either a medal or a number.
    content->_rankImage = ui::ImageAt(row, "RankImage", nullptr, ui::kCenter, {-355, 0}, {110, 110});
    ui::TextStyle rank;
    rank.size = 56;
    rank.color = ui::kInk;
    rank.shadow = false;
    content->_playerRankText = ui::AddText(row, "RankText", "", ui::kCenter, {-355, 0}, {120, 90}, rank);
    // Used when the current character has no data. Otherwise the icon name is the key plus "Icon",
    // so the key "Cat" gives "CatIcon".
    std::string icon = "CatIcon";
    if (const CharacterData* c =
            DataController::Instance()->GetCharacterDataForKey(DataController::Instance()->GetCurrentCharacterNumber()))
        icon = c->key + "Icon";
    content->_characterIconImage =
        ui::ImageAt(row, "CharacterIcon", ui::Art("CharacterIcons", icon), ui::kCenter, {-230, 0}, {110, 110});
    ui::TextStyle label;
    label.size = 42;
    label.color = ui::kInk;
    label.alignment = TextAnchor::MiddleLeft;
    label.shadow = false;
    content->_playerNameText = ui::AddText(row, "PlayerNameText", "", ui::kCenter, {20, 0}, {360, 70}, label);
    ui::TextStyle score = label;
    score.alignment = TextAnchor::MiddleRight;
    score.color = Color::FromBytes(120, 90, 220);
    content->_playerScoreText = ui::AddText(row, "PlayerScoreText", "", ui::kCenter, {300, 0}, {220, 70}, score);
    return content;
}

}  // namespace

RankingPanel* BuildRankingPanel(GameObject* parent, GameScene* scene) {
    GameObject* layer = ui::PanelLayer(parent, "RankingPanel", kFrame);
    ui::PanelTitle(layer, "13010", kFrame.y * 0.5f - 10);
    layer->SetActive(false);
    auto* panel = layer->AddComponent<RankingPanel>();
    panel->_gameScene = scene;
    // Ordered from first to third place, index 0 to 2; there is no sprite for the lower rows.
    panel->rankSpriteArray = {ui::Art("Icons", "MedalGold"), ui::Art("Icons", "MedalSilver"),
                              ui::Art("Icons", "MedalBronze")};
    ui::TextStyle caption;
    caption.size = 38;
    caption.color = ui::kInk;
    caption.shadow = false;
    ui::AddLocalText(layer, "MyRankLabel", "13127", ui::kCenter, {0, 530}, {800, 56}, caption);
    panel->_playerContent = BuildRow(layer, panel, "PlayerContent", 420, true);
    // The player's rank on the server's board, under the medal the row always carries.
    ui::TextStyle onlineRank = caption;
    onlineRank.size = 30;
    onlineRank.color = Color::FromBytes(120, 90, 220);
    // The position is relative to the player's row, not the panel. The text spans y -84 to -48,
    // just inside the row's lower edge at -85.
    panel->_onlineRankText = ui::AddText(panel->_playerContent->gameObject(), "OnlineRankText", "", ui::kCenter,
                                         {-355, -66}, {150, 36}, onlineRank);
    panel->_onlineRankText->gameObject()->SetActive(false);  // until the server tells the rank
    ui::ImageAt(layer, "Rule", ui::Art("UI", "WhiteSquare"), ui::kCenter, {0, 300}, {860, 6},
                Color(0.55f, 0.5f, 0.85f, 0.6f));
    // Rows are 170 tall and 190 apart, so 20 units stay between them. Their centres run 190, 0,
    // -190, -380, -570, and the first ends 25 units under the rule. List order is the order from
    // top to bottom.
    for (int i = 0; i < kRows; ++i)
        panel->_rankingContentList.emplace_back(
            BuildRow(layer, panel, "RankingContent" + std::to_string(i), 190 - i * 190.0f, false));
    Button* close = AddCloseButton(layer, kFrame);
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}

}  // namespace ob::home_panels
