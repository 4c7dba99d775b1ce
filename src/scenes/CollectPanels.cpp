// The planet album: groups of six slots (three across, two down) in a scrolling list, as many
// groups as the planet table needs, and the information card of a collected planet.
#include <string>

#include "data/DataController.h"
#include "frame/CustomScrollView.h"
#include "frame/CustomText.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/PlanetCollectContent.h"
#include "progression/PlanetCollectPanel.h"
#include "progression/PlanetCollectSet.h"
#include "scenes/DecoPanels.h"
#include "scenes/HomeLayout.h"
#include "scenes/HomePanels.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob {

namespace {

constexpr Vec2 kFrame{1000, 1760};
constexpr Vec2 kCard{880, 1240};
constexpr int kColumns = 3;
// Must stay two full rows of kColumns: BuildSlot knows only two heights, so a seventh slot would
// land on top of the fourth.
constexpr int kSlotsPerSet = 6;
constexpr int kMaxStars = 5;
constexpr Vec2 kSlot{286, 300};

// Plain dark text without a shadow, for the slot names and for the number and name on the card.
// The caller gets its own copy and may alter it.
ui::TextStyle Ink(float size) {
    ui::TextStyle s;
    s.size = size;
    s.color = ui::kInk;
    s.shadow = false;
    return s;
}

// Builds one slot of a group and hands its parts to the PlanetCollectContent on the same object.
// Picture and name start empty here; index is the place within the group, from 0 to 5, not a
// planet number.
PlanetCollectContent* BuildSlot(GameObject* group, int index, PlanetCollectPanel* panel, SpriteStorage* storage) {
    // Columns run from -1 to 1 around the centre, with a gap of 14, giving x of -300, 0 and 300.
    // Index 4, for example, is column 1 of the lower row: x 0, y -170.
    const float x = (static_cast<float>(index % kColumns) - 1) * (kSlot.x + 14);
    const float y = index < kColumns ? 150.0f : -170.0f;
    RectTransform* r = ui::Rect(group, "Slot" + std::to_string(index), ui::kCenter, {x, y}, kSlot);
    Image* plate = ui::AddImage(r, ui::Art("UI", "PanelInner"), Color(1, 1, 1, 0.9f), true);
    plate->type = Image::Type::Sliced;
    GameObject* slot = r->gameObject();
    auto* button = slot->AddComponent<Button>();
    button->targetGraphic = plate;
    button->transition = Selectable::Transition::None;
    Image* picture = ui::ImageAt(slot, "PlanetImage", nullptr, ui::kCenter, {0, 42}, {190, 190});
    picture->preserveAspect = true;
    // The lock shares the picture's centre, so it covers the middle of the planet while it is
    // active.
    GameObject* lock =
        ui::ImageAt(slot, "Lock", ui::Art("Icons", "Lock"), ui::kCenter, {0, 42}, {96, 96})->gameObject();
    Text* name = ui::AddText(slot, "NameText", "", ui::kCenter, {0, -88}, {266, 74}, Ink(32));
    name->horizontalOverflow = HorizontalWrapMode::Wrap;
    ui::ShrinkToFit(name, 18);
    auto* content = slot->AddComponent<PlanetCollectContent>();
    content->_planetCollectPanel = panel;
    content->_planetIconStorage = storage;
    content->_contentImage = picture;
    content->_contentLockImageObject = lock;
    content->_button = button;
    content->_nameText = name;
    // The shown stars stand centred under the name.
    GameObject* stars = ui::Rect(slot, "Stars", ui::kCenter, {0, -132}, {kSlot.x - 20, 40})->gameObject();
    auto* row = stars->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 2;
    row->childAlignment = TextAnchor::MiddleCenter;
    // The zero positions are placeholders, since the layout group on the row places the stars.
    // Five of 36 with gaps of 2 take 188 of the 266 available. They are pushed from left to right,
    // so array index 0 is the first star.
    for (int s = 0; s < kMaxStars; ++s)
        content->_starImageObjectArray.push_back(
            ui::ImageAt(stars, "Star" + std::to_string(s), ui::Art("Icons", "Star"), ui::kCenter, {0, 0}, {36, 36})
                ->gameObject());
    // The handler keeps a bare pointer, which holds because the content component sits on the same
    // object as the button.
    button->onClick.Add([content] { content->ShowPlanetInfo(); });
    return content;
}

// Builds the single card that all slots share and stores its text and image fields in the panel.
// It starts hidden, and its close button goes through the SimpleBackClosablePanel rather than the
// album panel.
void BuildCard(GameObject* root, PlanetCollectPanel* panel) {
    GameObject* layer = ui::PanelLayer(root, "PlanetInfoPanel", kCard);
    layer->SetActive(false);
    auto* card = layer->AddComponent<SimpleBackClosablePanel>();
    home_panels::AddCloseButton(layer, kCard)->onClick.Add([card] { card->OnTouchCloseButton(); });
    ui::ImageAt(layer, "PlanetPlate", ui::Art("UI", "PanelInner"), ui::kCenter, {0, 290}, {520, 520},
                Color(0.2f, 0.18f, 0.42f, 0.9f))
        ->type = Image::Type::Sliced;
    panel->_planetImage = ui::ImageAt(layer, "PlanetImage", nullptr, ui::kCenter, {0, 290}, {470, 470});
    panel->_planetImage->preserveAspect = true;
    ui::ImageAt(layer, "IndexBadge", ui::Art("UI", "ButtonRound"), ui::kCenter, {-330, 500}, {130, 130});
    ui::TextStyle index = Ink(52);
    panel->_planetIndexText = ui::AddText(layer, "IndexText", "", ui::kCenter, {-330, 504}, {120, 90}, index);
    ui::TextStyle name = Ink(58);
    panel->_planetNameText = ui::AddText(layer, "NameText", "", ui::kCenter, {0, -30}, {760, 130}, name);
    ui::ShrinkToFit(panel->_planetNameText, 28);
    struct Row {
        const char* name;
        const char* code;
        Ref<Text>* text;
    };
    // Each row ties an object name and a label text code to the address of the panel field that
    // receives the value text. The loop writes through that address, so a row with the wrong field
    // would put a value beside the wrong label.
    const Row rows[] = {{"Rotating", "13107", &panel->_planetRVText},
                        {"Distance", "13108", &panel->_planetDText},
                        {"Mass", "13106", &panel->_planetWText},
                        {"Size", "13109", &panel->_planetPSText}};
    // Rows step down by 106, to -160, -266, -372 and -478. The last plate, 92 high, ends at -524,
    // within the card's lower edge at -620; a fifth row would still fit, a sixth would not.
    float y = -160;
    for (const Row& row : rows) {
        ui::ImageAt(layer, std::string(row.name) + "Plate", ui::Art("UI", "NameTag"), ui::kCenter, {0, y}, {760, 92});
        ui::TextStyle label;
        label.size = 38;
        label.color = ui::kGold;
        label.alignment = TextAnchor::MiddleLeft;
        // The label spans x -350 to -30 and the value -10 to 350, so the two cannot overlap on the
        // 760 wide plate. Both shrink their text to stay inside.
        CustomText* l = ui::AddLocalText(layer, std::string(row.name) + "Label", row.code, ui::kCenter, {-190, y},
                                         {320, 80}, label);
        l->resizeTextForBestFit = true;
        ui::TextStyle value;
        value.size = 40;
        value.alignment = TextAnchor::MiddleRight;
        *row.text = ui::AddText(layer, std::string(row.name) + "Text", "", ui::kCenter, {170, y}, {360, 80}, value);
        ui::ShrinkToFit(*row.text, 22);
        y -= 106;
    }
    panel->_planetInfoPanel = card;
}

}  // namespace

// Builds the hidden album, its card and the home button that opens it. The number of groups is
// fixed here from the planet table, so the table must be loaded before this call; planets added
// later get no slot.
void BuildCollectPanels(GameObject* root, const HomeParts& home, const DecoPanelLinks& links) {
    GameObject* layer = ui::PanelLayer(root, "PlanetCollectPanel", kFrame);
    layer->SetActive(false);
    ui::PanelTitle(layer, "13009", kFrame.y * 0.5f - 10);
    auto* panel = layer->AddComponent<PlanetCollectPanel>();
    // The planets' pictures by their keys, as the stage planets use them.
    auto* planets = layer->AddComponent<SpriteStorage>();
    std::vector<SpritePtr> sprites;
    // A planet whose picture is not found is skipped, so positions in this list need not match
    // those in the planet table.
    for (const PlanetData* p : DataController::Instance()->AllPlanetData())
        if (SpritePtr s = ui::Art("Planets", p->spriteKey)) sprites.push_back(s);
    planets->SetSpriteList(std::move(sprites));
    panel->_planetIconStorage = planets;
    home_panels::AddCloseButton(layer, kFrame)->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    auto* view = layer->AddComponent<CustomScrollView>();
    RectTransform* content = home_panels::AddListView(layer, view, "CollectScrollView", {0, -30}, {940, 1540}, 24);
    panel->_scrollView = view;

    // One slot for every planet after the first of the catalogue.
    const int shown = DataController::Instance()->PlanetCount() - 1;
    // Rounds up so that a partly filled group is still built: 13 shown planets give 18 / 6 = 3
    // groups, 12 give 17 / 6 = 2. With one planet or none in the table the result is 0 and the
    // list stays empty.
    const int groups = (shown + kSlotsPerSet - 1) / kSlotsPerSet;
    for (int g = 0; g < groups; ++g) {
        RectTransform* r =
            ui::Rect(content->gameObject(), "CollectSet" + std::to_string(g), ui::kCenter, {0, 0}, {920, 660});
        auto* set = r->gameObject()->AddComponent<PlanetCollectSet>();
        for (int i = 0; i < kSlotsPerSet; ++i) {
            PlanetCollectContent* slot = BuildSlot(r->gameObject(), i, panel, planets);
            // A slot the catalogue does not fill stays empty.
            if (g * kSlotsPerSet + i >= shown) slot->gameObject()->SetActive(false);
            // Hidden slots are added as well, so every contentList has six entries. With 8 shown
            // planets, the second group keeps slots 0 and 1 and hides the other four.
            set->contentList.push_back(slot);
        }
        // The lower row ends at -320, and this line, 4 high and centred at -322, starts right
        // there, still inside the group's half height of 330.
        GameObject* line = ui::ImageAt(r->gameObject(), "Line", ui::Art("UI", "WhiteSquare"), ui::kCenter, {0, -322},
                                       {820, 4}, Color(1, 1, 1, 0.25f))
                               ->gameObject();
        set->contentLineList.push_back(line);
        // Sets go in from first to last, the order in which the slots were counted against the
        // number of shown planets.
        panel->_collectSetArray.push_back(set);
    }
    // The card is a child of root, not of the album layer, so hiding the album does not by itself
    // hide the card.
    BuildCard(root, panel);

    Button* open = AddHomeButton(home.home, "PlanetCollectButton", home::kPlanetCollect, "Collection", "13009");
    GameScene* scene = links.gameScene;
    // The scene pointer is copied once, when the panels are built. If it is null, the click makes
    // no sound but still opens the album.
    open->onClick.Add([scene, panel] {
        if (scene) scene->PlayUIButtonSound();
        panel->gameObject()->SetActive(true);
    });
}

}  // namespace ob
