// The quest and achievement panels: a framed list of pooled boxes, the reward message and the
// touch blocker that covers the panel while a claim is being paid.
#include "frame/CustomText.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/AchievementBox.h"
#include "progression/AchievementPanel.h"
#include "progression/AchievementScrollView.h"
#include "progression/QuestBox.h"
#include "progression/QuestPanel.h"
#include "progression/QuestScrollView.h"
#include "scenes/HomePanels.h"
#include "scenes/UiKit.h"

namespace ob::home_panels {

namespace {

// Builds the quest and achievement panels as object trees and wires them up, with helpers for
// scroll lists, close buttons and message panels that the ranking panel partly shares. Both panel
// builders take the same path: a layer that is switched off, the panel and view scripts on it, the
// list, a switched-off pool holding one box, then the links between them. The message panel and
// the touch blocker come last, so they lie over the list and the close button.
constexpr Vec2 kFrame{980, 1560};
// A box is 880 wide in a list 900 wide, which leaves 10 units free on each side.
constexpr Vec2 kBox{880, 210};

// The parts a quest or achievement box is made of, laid out inside a ListBox plate.
struct BoxParts {
    GameObject* box = nullptr;
    Text* title = nullptr;
    Image* fill = nullptr;
    Text* count = nullptr;
    Button* receive = nullptr;
    CustomText* label = nullptr;
};

// Makes only the look of a box. The caller adds the script to b.box and hands it the other parts,
// so quests and achievements can share one layout under different scripts.
BoxParts BuildBox(GameObject* parent, const std::string& name) {
    BoxParts b;
    RectTransform* r = ui::Rect(parent, name, ui::kCenter, {0, 0}, kBox);
    ui::AddImage(r, ui::Art("UI", "ListBox"));
    b.box = r->gameObject();
    ui::TextStyle title;
    title.size = 40;
    title.color = ui::kInk;
    title.alignment = TextAnchor::MiddleLeft;
    title.shadow = false;
    b.title = ui::AddText(b.box, "TitleText", "", ui::kCenter, {-105, 42}, {590, 64}, title);
    ui::ImageAt(b.box, "Gauge", ui::Art("UI", "ProgressFrame"), ui::kCenter, {-165, -42}, {470, 46});
    // The fill is 448 by 32 inside a 470 by 46 frame on the same centre, so the frame shows 11
    // units at the sides and 7 above and below. A fillAmount of 0.5 uncovers 224 units.
    b.fill = ui::ImageAt(b.box, "GaugeFill", ui::Art("UI", "ProgressFill"), ui::kCenter, {-165, -42}, {448, 32});
    b.fill->type = Image::Type::Filled;
    b.fill->fillMethod = Image::FillMethod::Horizontal;
    b.fill->fillAmount = 0;
    ui::TextStyle count;
    count.size = 38;
    count.color = Color::FromBytes(120, 90, 220);
    count.shadow = false;
    b.count = ui::AddText(b.box, "CurrentCountText", "0", ui::kCenter, {160, -42}, {150, 56}, count);
    b.receive = ui::AddButton(b.box, "ReceiveButton", "ButtonGreen", ui::kCenter, {335, 0}, {170, 120});
    // The button must not change its own look here: the quest box gets its own set of button
    // sprites, and the achievement panel picks another transition later.
    b.receive->transition = Selectable::Transition::None;
    ui::TextStyle label;
    label.size = 40;
    b.label = ui::AddLocalText(b.receive->gameObject(), "Label", "13017", ui::kCenter, {0, 6}, {150, 100}, label);
    return b;
}

GameObject* AddTouchBlocker(GameObject* layer) {
    RectTransform* r = ui::Stretch(layer, "TouchBlockingPopup");
    ui::AddImage(r, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    r->gameObject()->SetActive(false);
    return r->gameObject();
}

// Switched off before a box is put inside, so the box never shows or runs in the scene while its
// links are still being set, though its own active flag stays on.
GameObject* AddPool(GameObject* layer) {
    GameObject* pool = ui::Rect(layer, "Pool", ui::kCenter, {0, 0}, {0, 0})->gameObject();
    pool->SetActive(false);
    return pool;
}

}  // namespace

// Builds viewport, scroll rect and content, and calls layout once, before returning, to put the
// layout group on the content. A null view is allowed: the scroll rect works, but no script is
// linked to it.
RectTransform* AddScrollContent(GameObject* parent, CustomScrollView* view, const std::string& name, Vec2 position,
                                Vec2 size, const std::function<void(GameObject* content)>& layout) {
    RectTransform* viewport = ui::Rect(parent, name, ui::kCenter, position, size);
    // Invisible, but it gives the viewport a surface of its own, so a drag can also start in the
    // gap between two rows.
    ui::AddImage(viewport, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Elastic;
    scroll->scrollSensitivity = 60;
    // The width of 0 is measured against the anchors: once they span the viewport below, the
    // content is exactly as wide as it. The height of 100 is only a start, which the size fitter
    // replaces.
    RectTransform* content = ui::Rect(viewport->gameObject(), "Content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    layout(content->gameObject());
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    if (view) {
        view->scrollRect = scroll;
        view->content = content;
    }
    return content;
}

RectTransform* AddListView(GameObject* parent, CustomScrollView* view, const std::string& name, Vec2 position,
                           Vec2 size, float spacing) {
    return AddScrollContent(parent, view, name, position, size, [spacing](GameObject* content) {
        auto* layout = content->AddComponent<VerticalLayoutGroup>();
        layout->spacing = spacing;
        layout->childAlignment = TextAnchor::UpperCenter;
        // Spacing falls only between rows, the padding above the first and below the last: four
        // rows 14 apart add 3 * 14 + 20 = 62 to their own heights.
        layout->padding = RectOffset{0, 0, 10, 10};
    });
}

Button* AddCloseButton(GameObject* layer, Vec2 frameSize, float frameY) {
    // The centre lies 40 units in from the frame's top right corner. For a 980 by 1560 frame at
    // frameY 0 that is (450, 740), and the 130 wide button sticks out 25 units past both edges.
    Button* close = ui::AddButton(layer, "CloseButton", "ButtonRound", ui::kCenter,
                                  {frameSize.x * 0.5f - 40, frameY + frameSize.y * 0.5f - 40}, {130, 130});
    ui::AddIcon(close->gameObject(), "Close", {0, 4}, 70);
    return close;
}

SimpleBackClosablePanel* AddMessagePanel(GameObject* parent, const std::string& name, const std::string& headingCode) {
    GameObject* layer = ui::PanelLayer(parent, name, {820, 600});
    ui::TextStyle heading;
    heading.size = 50;
    heading.color = ui::kInk;
    heading.shadow = false;
    if (!headingCode.empty())
        ui::AddLocalText(layer, "Heading", headingCode, ui::kCenter, {0, 170}, {720, 90}, heading);
    ui::TextStyle message;
    message.size = 62;
    message.color = Color::FromBytes(214, 150, 20);
    message.shadow = false;
    Text* text = ui::AddText(layer, "MessageText", "", ui::kCenter, {0, 40}, {720, 120}, message);
    Button* ok = ui::AddButton(layer, "OKButton", "ButtonGreen", ui::kCenter, {0, -170}, {360, 140}, "13013");
    // Off before the script is added, so that adding it does not count as opening the panel.
    layer->SetActive(false);
    auto* panel = layer->AddComponent<SimpleBackClosablePanel>();
    panel->messageText = text;
    // The raw pointer holds because the button is a child of the layer that carries the panel, so
    // both go together.
    ok->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}

QuestPanel* BuildQuestPanel(GameObject* parent) {
    GameObject* layer = ui::PanelLayer(parent, "QuestPanel", kFrame);
    ui::PanelTitle(layer, "13114", kFrame.y * 0.5f - 10);
    ui::TextStyle note;
    note.size = 34;
    note.color = ui::kInk;
    note.shadow = false;
    ui::AddLocalText(layer, "Note", "13115", ui::kCenter, {0, kFrame.y * 0.5f - 160}, {860, 50}, note);
    layer->SetActive(false);
    auto* panel = layer->AddComponent<QuestPanel>();
    auto* view = layer->AddComponent<QuestScrollView>();
    // The list spans y 560 to -720: it starts 35 units under the note and ends 60 above the
    // frame's lower edge.
    AddListView(layer, view, "QuestScrollView", {0, -80}, {900, 1280}, 14);
    GameObject* pool = AddPool(layer);
    BoxParts t = BuildBox(pool, "QuestBox");
    auto* box = t.box->AddComponent<QuestBox>();
    box->_questPanel = panel;
    box->_receiveButton = t.receive;
    box->_titleText = t.title;
    box->_gaugeFillImage = t.fill;
    box->_currentCountText = t.count;
    box->_receiveLabel = t.label;
    // Position counts: green is 0, grey 1 and blue 2, so a new order changes what an index yields.
    box->_clearStateButtonSpriteArray = {ui::Art("UI", "ButtonGreen"), ui::Art("UI", "ButtonGrey"),
                                         ui::Art("UI", "ButtonBlue")};
    view->item = box;
    view->poolTransform = pool;
    panel->questScrollView = view;
    Button* close = AddCloseButton(layer, kFrame);
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    panel->rewardMessagePanel = AddMessagePanel(layer, "RewardMessagePanel", "13113");
    panel->touchBlockingPopup = AddTouchBlocker(layer);
    return panel;
}

AchievementPanel* BuildAchievementPanel(GameObject* parent) {
    GameObject* layer = ui::PanelLayer(parent, "AchievementPanel", kFrame);
    ui::PanelTitle(layer, "13005", kFrame.y * 0.5f - 10);
    layer->SetActive(false);
    auto* panel = layer->AddComponent<AchievementPanel>();
    auto* view = layer->AddComponent<AchievementScrollView>();
    // With no note above it, this list is 80 units taller than the quest list and ends at the same
    // height, -720.
    AddListView(layer, view, "AchievementScrollView", {0, -40}, {900, 1360}, 14);
    GameObject* pool = AddPool(layer);
    BoxParts t = BuildBox(pool, "AchieveBox");
    t.label->gameObject()->SetActive(true);
    auto* box = t.box->AddComponent<AchievementBox>();
    box->_achievementPanel = panel;
    box->_receiveButton = t.receive;
    box->_titleText = t.title;
    box->_gaugeFillImage = t.fill;
    box->_currentCountText = t.count;
    box->_receiveLabel = t.label;
    // Disabled, the claim button greys out: the chain's goal is still open.
    t.receive->transition = Selectable::Transition::SpriteSwap;
    // These sprites serve the SpriteSwap that replaces the None set in BuildBox; the quest box has
    // no such swap.
    t.receive->spriteState.pressedSprite = ui::Art("UI", "ButtonGreenPressed");
    t.receive->spriteState.disabledSprite = ui::Art("UI", "ButtonGrey");
    view->item = box;
    view->poolTransform = pool;
    panel->_achieveScrollView = view;
    Button* close = AddCloseButton(layer, kFrame);
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    panel->rewardMessagePanel = AddMessagePanel(layer, "RewardMessagePanel", "13113");
    panel->touchBlockingPopup = AddTouchBlocker(layer);
    return panel;
}

}  // namespace ob::home_panels
