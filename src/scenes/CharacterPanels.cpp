// The character screens: the home button that reaches them and the character select panel with
// its circular list; and their wiring. All panels start hidden; each is a
// dimmed full-screen layer that takes the touches meant for what lies under it.
#include <string>
#include <vector>

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/AnimatorStorage.h"
#include "frame/CustomText.h"
#include "frame/SpriteStorage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CharacterContent.h"
#include "progression/CharacterSelectPanel.h"
#include "progression/CircularScrollView.h"
#include "progression/ListBank.h"
#include "scenes/HomeLayout.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob {

namespace {

// A dimmed layer with a framed, nine-sliced panel of `size` in the middle.
GameObject* Layer(GameObject* parent, const std::string& name, Vec2 size, float y = 0, float dim = 0.6f) {
    GameObject* layer = ui::Stretch(parent, name)->gameObject();
    ui::Dim(layer, dim);
    if (size.x > 0) {
        SpritePtr frame = ui::Art("UI", "Panel");
        if (frame && frame->border.IsZero()) frame->border = SpriteBorder{72, 72, 72, 72};
        Image* box = ui::ImageAt(layer, "Frame", frame, ui::kCenter, {0, y}, size);
        box->type = Image::Type::Sliced;
    }
    return layer;
}

void Title(GameObject* layer, const std::string& code, float y) {
    ui::ImageAt(layer, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, y}, {760, 196});
    ui::TextStyle style;
    style.size = 62;
    ui::AddLocalText(layer, "Title", code, ui::kCenter, {0, y + 14}, {600, 110}, style);
}

Button* CloseButton(GameObject* layer, Vec2 at) {
    Button* b = ui::AddButton(layer, "CloseButton", "ButtonRound", ui::kCenter, at, {120, 120});
    ui::AddIcon(b->gameObject(), "Close", {0, 4}, 70);
    return b;
}

std::vector<SpritePtr> CharacterSprites() {
    std::vector<SpritePtr> list;
    for (const CharacterData* c : DataController::Instance()->AllCharacterDatas())
        if (SpritePtr s = ui::Art("Characters", c->key)) list.push_back(s);
    return list;
}

// ------------------------------------------------------------------- character select

CharacterSelectPanel* BuildSelectPanel(GameObject* root, SpriteStorage* sprites, const CharacterPanelLinks& links) {
    GameObject* layer = Layer(root, "CharacterSelectPanel", {980, 1540}, -20);
    layer->SetActive(false);
    Title(layer, "13006", 690);
    CloseButton(layer, {410, 640});

    ui::ImageAt(layer, "Stage", ui::Art("UI", "PanelInner"), ui::kCenter, {0, 300}, {560, 560}, Color(1, 1, 1, 0.55f));
    Image* big = ui::ImageAt(layer, "CharacterImage", nullptr, ui::kCenter, {0, 300}, {500, 500});
    big->preserveAspect = true;
    ui::ImageAt(layer, "NamePlate", ui::Art("UI", "NameTag"), ui::kCenter, {0, -20}, {620, 120});
    ui::TextStyle name;
    name.size = 58;
    Text* nameText = ui::AddText(layer, "NameText", "", ui::kCenter, {0, -18}, {560, 100}, name);

    // The ring: five boxes across, the centre one raised and larger. The list's own rectangle
    // takes the drags.
    RectTransform* list = ui::Rect(layer, "CharacterList", ui::kCenter, {0, -310}, {1080, 440});
    ui::AddImage(list, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    auto* bank = list->gameObject()->AddComponent<ListBank>();
    auto* view = list->gameObject()->AddComponent<CircularScrollView>();
    view->direction = CircularScrollView::Direction::Horizontal;
    view->listBank = bank;
    view->boxGapFactor = 2.8f;
    view->listCurvature = 0.25f;
    for (int i = 0; i < 5; ++i) {
        RectTransform* b = ui::Rect(list->gameObject(), "Box" + std::to_string(i), ui::kCenter, {0, 0}, {180, 180});
        ui::AddImage(b, ui::Art("UI", "ButtonRound"));
        Image* icon = ui::ImageAt(b->gameObject(), "Character", nullptr, ui::kCenter, {0, 6}, {150, 150});
        icon->preserveAspect = true;
        Image* lock = ui::ImageAt(b->gameObject(), "Lock", ui::Art("Icons", "Lock"), ui::kCenter, {58, -58}, {78, 78});
        Image* mark = ui::ImageAt(b->gameObject(), "New", ui::Art("Icons", "New"), ui::kCenter, {-56, 62}, {84, 84});
        mark->gameObject()->SetActive(false);
        auto* content = b->gameObject()->AddComponent<CharacterContent>();
        content->_contentImage = icon;
        content->_contentLockImageObject = lock->gameObject();
        content->_newMarkObject = mark->gameObject();
        content->_characterIconStorage = sprites;
        auto* box = b->gameObject()->AddComponent<ListBox>();
        box->_content = content;
        box->_listBank = bank;
        view->boxList.push_back(box);
    }

    auto* panel = layer->AddComponent<CharacterSelectPanel>();
    panel->_gameScene = links.gameScene;
    panel->_playerCharacter = links.player;
    panel->_animatorStorage = links.animatorStorage;
    panel->_listBank = bank;
    panel->_scrollView = view;
    panel->_charIconStorage = sprites;
    panel->_characterImage = big;
    panel->_characterNameText = nameText;
    panel->_selectButton = ui::AddButton(layer, "SelectButton", "ButtonGreen", ui::kCenter, {-200, -620}, {360, 150},
                                         "13019", [panel] { panel->OnTouchSelectButton(); });
    // A character that cannot be chosen greys the button out.
    panel->_selectButton->spriteState.disabledSprite = ui::Art("UI", "ButtonGrey");
    layer->FindChild("CloseButton")->GetComponent<Button>()->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}


}  // namespace

void BuildCharacterHomeButtons(HomeParts& h) {
    // The home's round buttons, with the character and the draw box for pictures.
    auto place = [&](const char* name, const home::Slot& slot, SpritePtr picture, const char* code) {
        Button* b = AddHomeButton(h.home, name, slot, "Star", code);
        if (auto* icon = b->gameObject()->FindChild("Icon")->GetComponent<Image>()) {
            icon->sprite = std::move(picture);
            icon->preserveAspect = true;
        }
        return b;
    };
    h.characterSelectButton = place("CharacterSelectButton", home::kCharacterSelect, ui::Art("Characters", "Cat"), "13006");
}

void BuildCharacterPanels(GameObject* canvas, const HomeParts& home, const CharacterPanelLinks& links) {
    GameObject* root = ui::Stretch(canvas, "CharacterPanels")->gameObject();
    auto* sprites = root->AddComponent<SpriteStorage>();
    sprites->SetSpriteList(CharacterSprites());

    CharacterSelectPanel* select = BuildSelectPanel(root, sprites, links);

    GameScene* scene = links.gameScene;
    if (home.characterSelectButton)
        home.characterSelectButton->onClick.Add([scene, select] {
            if (scene) scene->PlayUIButtonSound();
            select->gameObject()->SetActive(true);
        });
}

}  // namespace ob
