// The character screens: the two home buttons that reach them, the character select panel with
// its circular list, the draw chooser, the character draw with its row of boxes, the reward
// panel and the draw's three messages; and their wiring. All panels start hidden; each is a
// dimmed full-screen layer that takes the touches meant for what lies under it.
#include <string>
#include <vector>

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/AnimatorStorage.h"
#include "frame/CustomText.h"
#include "frame/RequestMessagePanel.h"
#include "frame/RewardPanel.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/anim/AnimationEventTable.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipBuilder.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CharacterBox.h"
#include "progression/CharacterContent.h"
#include "progression/CharacterDrawPanel.h"
#include "progression/CharacterSelectPanel.h"
#include "progression/CircularScrollView.h"
#include "progression/DrawRewardBox.h"
#include "progression/ListBank.h"
#include "progression/RandomDrawPanel.h"
#include "scenes/HomeLayout.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"
#include "solo/PlayerScript.h"

namespace ob {

namespace {

// A dimmed layer with a framed, nine-sliced panel of `size` in the middle.
GameObject* Layer(GameObject* parent, const std::string& name, Vec2 size, float y = 0, float dim = 0.6f) {
    GameObject* layer = ui::Stretch(parent, name)->gameObject();
    ui::Dim(layer, dim);
    // A size of {} leaves just the dim, as the reward panel wants. The y offset moves the frame
    // alone: what callers add later is a sibling of the frame, placed from the layer's centre. The
    // chooser's frame (height 900, y 60) therefore ends at 60 + 450 = 510, and its title at 480
    // has to be chosen with that in mind.
    if (size.x > 0) {
        SpritePtr frame = ui::Art("UI", "Panel");
        // Slicing needs a border to know which corners to keep unstretched. The 72 on every side
        // is filled in just for art that brings no border of its own.
        if (frame && frame->border.IsZero()) frame->border = SpriteBorder{72, 72, 72, 72};
        Image* box = ui::ImageAt(layer, "Frame", frame, ui::kCenter, {0, y}, size);
        box->type = Image::Type::Sliced;
    }
    return layer;
}

// The ribbon goes in before the text because later siblings are drawn on top.
void Title(GameObject* layer, const std::string& code, float y) {
    ui::ImageAt(layer, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, y}, {760, 196});
    ui::TextStyle style;
    style.size = 62;
    ui::AddLocalText(layer, "Title", code, ui::kCenter, {0, y + 14}, {600, 110}, style);
}

// Returned without a click handler, since the panel component that should react may not exist yet.
// The caller adds the handler, either from the returned pointer or, in the select panel, by
// finding the child named "CloseButton" later.
Button* CloseButton(GameObject* layer, Vec2 at) {
    Button* b = ui::AddButton(layer, "CloseButton", "ButtonRound", ui::kCenter, at, {120, 120});
    ui::AddIcon(b->gameObject(), "Close", {0, 4}, 70);
    return b;
}

ui::TextStyle Ink(float size) {
    ui::TextStyle s;
    s.size = size;
    s.color = ui::kInk;
    s.shadow = false;
    return s;
}

// A message with a wrapped, shrinking text and one button (the need-gold note) or two (yes/no).
GameObject* Message(GameObject* parent, const std::string& name, const std::string& code, CustomText** text) {
    // The layer comes back visible and without buttons; both callers hide it and add their own.
    // `text` may be null when the caller has no use for the text object, as with the need-gold
    // note.
    GameObject* layer = Layer(parent, name, {860, 600});
    CustomText* t = ui::AddLocalText(layer, "Message", code, ui::kCenter, {0, 90}, {720, 260}, Ink(54));
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    if (text) *text = t;
    return layer;
}

RequestMessagePanel* Request(GameObject* parent, const std::string& name, const std::string& code) {
    CustomText* text = nullptr;
    GameObject* layer = Message(parent, name, code, &text);
    // Hidden before the component goes on, so the text and both buttons are in place by the time
    // the layer is first shown. The button callbacks keep a raw pointer to the panel, which sits
    // on the same layer as the buttons.
    layer->SetActive(false);
    auto* panel = layer->AddComponent<RequestMessagePanel>();
    panel->requestMessageText = text;
    ui::AddButton(layer, "NoButton", "ButtonGrey", ui::kCenter, {-190, -150}, {330, 140}, "13016",
                  [panel] { panel->OnTouchNoButton(); });
    ui::AddButton(layer, "YesButton", "ButtonGreen", ui::kCenter, {190, -150}, {330, 140}, "13015",
                  [panel] { panel->OnTouchYesButton(); });
    return panel;
}

// Characters without art are skipped, so the list can be shorter than the character data and a
// position in it is not a character's index. The data is read once, while the panels are built, so
// it has to be loaded before that.
std::vector<SpritePtr> CharacterSprites() {
    std::vector<SpritePtr> list;
    for (const CharacterData* c : DataController::Instance()->AllCharacterDatas())
        if (SpritePtr s = ui::Art("Characters", c->key)) list.push_back(s);
    return list;
}

// ------------------------------------------------------------------- character select

RuntimeAnimatorControllerPtr BoxAnimations() {
    // Idle keys the full rest pose, not just a still frame: a box that leaves Wait tilted by 4
    // degrees, or Open at some other scale, is put back upright at scale 1. The "Box" in these
    // clips is the child picture made in BuildBox, so the two names must stay equal.
    auto idle = ClipBuilder("Idle")
                    .Loop()
                    .Length(0.5f)
                    .Key("Box", AnimProperty::RotationZ, 0, 0)
                    .Key("Box", AnimProperty::ScaleX, 0, 1)
                    .Key("Box", AnimProperty::ScaleY, 0, 1)
                    .Build();
    // A slow rocking: 4 degrees one way in 0.4 s, 8 degrees back in 0.8 s, 4 degrees home in 0.4
    // s, an average of 10 degrees per second on every leg. The first and last keys are equal, so
    // the loop has no jump.
    auto wait = ClipBuilder("Wait")
                    .Loop()
                    .Length(1.6f)
                    .Key("Box", AnimProperty::RotationZ, 0, 0)
                    .Key("Box", AnimProperty::RotationZ, 0.4f, 4)
                    .Key("Box", AnimProperty::RotationZ, 1.2f, -4)
                    .Key("Box", AnimProperty::RotationZ, 1.6f, 0)
                    .Key("Box", AnimProperty::ScaleX, 0, 1)
                    .Key("Box", AnimProperty::ScaleY, 0, 1)
                    .Build();
    // Plays once: the box jumps to 0.8, overshoots to 1.12 at 0.18 s and settles at 1. ScaleX and
    // ScaleY carry the same keys to keep the picture's proportions; change them in pairs.
    auto open = ClipBuilder("Open")
                    .Length(0.3f)
                    .Key("Box", AnimProperty::RotationZ, 0, 0)
                    .Key("Box", AnimProperty::ScaleX, 0, 0.8f)
                    .Key("Box", AnimProperty::ScaleX, 0.18f, 1.12f)
                    .Key("Box", AnimProperty::ScaleX, 0.3f, 1)
                    .Key("Box", AnimProperty::ScaleY, 0, 0.8f)
                    .Key("Box", AnimProperty::ScaleY, 0.18f, 1.12f)
                    .Key("Box", AnimProperty::ScaleY, 0.3f, 1)
                    .Build();
    // No transitions are declared, so Open does not lead back to Idle by itself: the code that
    // drives the animator has to choose the next state by its name.
    return ControllerBuilder("CharacterBoxAnimator")
        .State("Idle", idle)
        .State("Wait", wait)
        .State("Open", open)
        .Build();
}

RuntimeAnimatorControllerPtr RevealAnimations() {
    // The prize grows in; its lights come on as it reaches full size, then the back light turns.
    auto hidden = ClipBuilder("Hidden")
                      .Loop()
                      .Length(0.5f)
                      .Key("Prize", AnimProperty::ScaleX, 0, 1)
                      .Key("Prize", AnimProperty::ScaleY, 0, 1)
                      .Build();
    // The event fires at 0.3 s, on the 1.12 overshoot and 0.15 s before the clip ends. Its name
    // must match the one registered in BuildRewardPanel, or the lights would stay off. When the
    // overshoot key moves, the event time should move with it.
    auto reveal = ClipBuilder("Reveal")
                      .Length(0.45f)
                      .Key("Prize", AnimProperty::ScaleX, 0, 0.2f)
                      .Key("Prize", AnimProperty::ScaleX, 0.3f, 1.12f)
                      .Key("Prize", AnimProperty::ScaleX, 0.45f, 1)
                      .Key("Prize", AnimProperty::ScaleY, 0, 0.2f)
                      .Key("Prize", AnimProperty::ScaleY, 0.3f, 1.12f)
                      .Key("Prize", AnimProperty::ScaleY, 0.45f, 1)
                      .Event(0.3f, "TurnOnLight")
                      .Build();
    // -360 degrees in 8 s is a steady 45 degrees per second, and the last key shows the same
    // picture as the first, so the turn loops without a visible seam.
    auto shown = ClipBuilder("Shown")
                     .Loop()
                     .Length(8)
                     .Key("BackLight", AnimProperty::RotationZ, 0, 0)
                     .Key("BackLight", AnimProperty::RotationZ, 8, -360)
                     .Key("Prize", AnimProperty::ScaleX, 0, 1)
                     .Key("Prize", AnimProperty::ScaleY, 0, 1)
                     .Build();
    // Reveal passes into Shown once it has played through a single time. Nothing leads out of
    // Hidden here, so the reveal has to be started from code.
    return ControllerBuilder("RewardAnimator")
        .State("Hidden", hidden)
        .State("Reveal", reveal)
        .State("Shown", shown)
        .Transition("Reveal", "Shown", When::Exit(1))
        .Build();
}

CharacterSelectPanel* BuildSelectPanel(GameObject* root, SpriteStorage* sprites, const CharacterPanelLinks& links) {
    GameObject* layer = Layer(root, "CharacterSelectPanel", {980, 1540}, -20);
    layer->SetActive(false);
    Title(layer, "13006", 690);
    // The panel component is added further down, after the widgets it refers to, so this button
    // gets its handler at the end of the function.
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
    // Fully transparent but a touch target: without it a drag that begins in a gap between the
    // boxes would find nothing to land on.
    ui::AddImage(list, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    auto* bank = list->gameObject()->AddComponent<ListBank>();
    auto* view = list->gameObject()->AddComponent<CircularScrollView>();
    view->direction = CircularScrollView::Direction::Horizontal;
    view->listBank = bank;
    view->boxGapFactor = 2.8f;
    view->listCurvature = 0.25f;
    // The five boxes are made at the same spot, because their places along the ring come from the
    // view. Within a box the order matters: the character comes first, so that the lock and the
    // \"new\" mark are drawn over it. The mark starts hidden, while the lock stays visible until
    // the content changes it.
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
        // The ListBox joins the slot to its content and to the bank that the view also uses. One
        // bank has to serve the view, the boxes and the panel, otherwise they would be working
        // from different lists.
        auto* box = b->gameObject()->AddComponent<ListBox>();
        box->_content = content;
        box->_listBank = bank;
        view->boxList.push_back(box);
    }

    // _characterDrawPanel is not set here because the draw panel does not exist yet;
    // BuildCharacterPanels sets it once all three panels are built. The button callbacks below
    // capture the panel, which is why it is added before them.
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
    Button* raffle = ui::AddButton(layer, "CharRaffleButton", "ButtonPurple", ui::kCenter, {200, -620}, {360, 150},
                                   "13008", [panel] { panel->OnTouchCharRaffleButton(); });
    ui::AddIcon(raffle->gameObject(), "Star", {-130, 4}, 70);
    // Found by name, so the child must keep the name that CloseButton() gives it.
    layer->FindChild("CloseButton")->GetComponent<Button>()->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}

// ------------------------------------------------------------------------- the draw

CharacterBox* BuildBox(GameObject* parent, int index, Vec2 at, CharacterDrawPanel* panel,
                       RuntimeAnimatorControllerPtr anim) {
    // This outer object carries the components and the picture is a child called "Box". The clips
    // address that child, so the picture rocks and pops while the icons, the count and the touch
    // area beside it stay still.
    RectTransform* r = ui::Rect(parent, "Box" + std::to_string(index), ui::kCenter, at, {250, 250});
    Image* image =
        ui::ImageAt(r->gameObject(), "Box", ui::Art("Home", "DrawBoxClosed"), ui::kCenter, {0, 0}, {250, 250});
    Image* charIcon = ui::ImageAt(r->gameObject(), "CharIcon", nullptr, ui::kCenter, {0, 30}, {170, 170});
    charIcon->preserveAspect = true;
    charIcon->gameObject()->SetActive(false);
    // Image and count share one parent, so a single SetActive shows or hides the whole token
    // prize. It takes the same place as the character icon; both start hidden, and a closed box
    // shows neither.
    GameObject* token = ui::Rect(r->gameObject(), "TokenIcon", ui::kCenter, {0, 30}, {170, 170})->gameObject();
    Image* tokenImage = ui::ImageAt(token, "Image", nullptr, ui::kCenter, {0, 10}, {120, 120});
    ui::TextStyle count;
    count.size = 52;
    Text* countText = ui::AddText(token, "Count", "0", ui::kCenter, {0, -70}, {200, 70}, count);
    token->SetActive(false);
    // Added last to lie over the picture and the icons. It is invisible, so a press has nothing to
    // tint or swap, hence Transition::None.
    RectTransform* touch = ui::Stretch(r->gameObject(), "TouchArea");
    ui::AddImage(touch, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    auto* button = touch->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    // The index is captured by value and equals the box's position in _characterBoxList, because
    // BuildDrawPanels appends the boxes in the same order. Reordering that list would make touches
    // open the wrong box.
    button->onClick.Add([panel, index] { panel->OnTouchBoxButton(index); });

    auto* box = r->gameObject()->AddComponent<CharacterBox>();
    box->_characterDrawPanel = panel;
    box->_boxImage = image;
    box->_charIconImage = charIcon;
    box->_tokenIconObject = token;
    box->_tokenIconImage = tokenImage;
    box->_tokenCountText = countText;
    // The controller arrives by value, so moving it hands over this call's own reference; the
    // caller's copy remains good for the next box. The animator sits on the parent of "Box", where
    // the clips' child name is looked up.
    box->_boxAnimator = r->gameObject()->AddComponent<Animator>(std::move(anim));
    box->touchArea = touch->gameObject();
    box->rectTransform = r;
    return box;
}

RewardPanel* BuildRewardPanel(GameObject* root, CharacterDrawPanel* draw, SpriteStorage* sprites) {
    // No size, so no frame: the prize stands directly on the dim, which is a little darker here
    // (0.7) than the default 0.6.
    GameObject* layer = Layer(root, "DrawRewardPanel", {}, 0, 0.7f);
    // An even shade over the dim's vignette: the prize stands alone over the busy row.
    ui::AddImage(ui::Stretch(layer, "Shade"), ui::Art("UI", "WhiteSquare"), Color(0.02f, 0.02f, 0.08f, 0.55f));
    layer->SetActive(false);
    auto* panel = layer->AddComponent<RewardPanel>();
    GameObject* boxObject = ui::Stretch(layer, "RewardBox")->gameObject();
    // The lights and both prize pictures hang under "Prize", so the reveal's scale keys grow them
    // as one. The back light is added first and therefore lies behind the rest.
    GameObject* prize = ui::Rect(boxObject, "Prize", ui::kCenter, {0, 180}, {800, 800})->gameObject();
    Image* back = ui::ImageAt(prize, "BackLight", ui::Art("Effects", "BackLight"), ui::kCenter, {0, 0}, {980, 980},
                              Color(1, 0.92f, 0.6f, 0.85f));
    Image* powder =
        ui::ImageAt(prize, "PowderLight", ui::Art("Effects", "PowderLight"), ui::kCenter, {0, 0}, {760, 760});
    Image* character = ui::ImageAt(prize, "RewardCharacterImage", nullptr, ui::kCenter, {0, 0}, {520, 520});
    character->preserveAspect = true;
    // Shares its centre with the character picture above, so one prize at a time should be
    // visible; both are switched off below.
    Image* token = ui::ImageAt(prize, "RewardTokenImage", ui::Art("Icons", "Token"), ui::kCenter, {0, 0}, {320, 320});
    ui::TextStyle big;
    big.size = 76;
    Text* rewardText = ui::AddText(boxObject, "RewardText", "", ui::kCenter, {0, -300}, {640, 120}, big);
    // As a child of the text, the ribbon appears and disappears together with it.
    ui::ImageAt(rewardText->gameObject(), "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, -14}, {860, 220})
        ->transform()
        .SetSiblingIndex(0);
    GameObject* group = ui::Rect(boxObject, "ButtonGroup", ui::kCenter, {0, -560}, {900, 400})->gameObject();
    Button* ads = ui::AddButton(group, "AdsButton", "ButtonPurple", ui::kCenter, {0, 80}, {760, 160}, "13094",
                                [draw] { draw->OnTouchAdsPlayButton(); });
    ui::AddIcon(ads->gameObject(), "Video", {-320, 4}, 90);
    // Moves the caption 45 to the right and sets its size to 48, to make room for the video icon
    // at -320. A button without a "Label" child is left as it is.
    if (GameObject* label = ads->gameObject()->FindChild("Label")) {
        label->transform().localPosition += Vec3(45, 0, 0);
        if (auto* text = label->GetComponent<CustomText>()) text->fontSize = 48;
    }
    ui::AddButton(group, "CloseButton", "ButtonBlue", ui::kCenter, {0, -110}, {420, 150}, "13012",
                  [draw] { draw->OnTouchAdsCloseButton(); });

    auto* reward = boxObject->AddComponent<DrawRewardBox>();
    reward->_drawPanel = draw;
    reward->_powderLightObject = powder->gameObject();
    reward->_backLightObject = back->gameObject();
    reward->_buttonGroup = group;
    reward->_adsButton = ads->gameObject();
    reward->_rewardText = rewardText;
    reward->_rewardCharacterImage = character;
    reward->_rewardTokenImage = token;
    // The parts are hidden one by one while boxObject itself stays active, so opening the layer
    // shows an empty stage until the reveal turns on what belongs to this prize.
    for (GameObject* o : {back->gameObject(), powder->gameObject(), group, rewardText->gameObject(),
                          character->gameObject(), token->gameObject()})
        o->SetActive(false);
    auto* events = boxObject->AddComponent<AnimationEventTable>();
    // Connects the Reveal clip's event to the box. The table sits on the same object as the
    // animator added below.
    events->On("TurnOnLight", std::function<void()>([reward] { reward->TurnOnLight(); }));

    panel->tokenIcon = ui::Art("Icons", "Token");
    panel->drawRewardBox = boxObject;
    // A pointer into the DrawRewardBox, not a copy: panel and box share one flag for whether the
    // prize is tokens. It stays valid as long as that component lives, so the box must not be
    // replaced on its own.
    panel->drawRewardBoxIsToken = &reward->isToken;
    panel->characterSpriteStorage = sprites;
    panel->rewardImage = character;
    panel->rewardText = rewardText;
    panel->adButton = ads->gameObject();
    panel->revealAnimator = boxObject->AddComponent<Animator>(RevealAnimations());
    return panel;
}

CharacterDrawPanel* BuildDrawPanels(GameObject* root, SpriteStorage* sprites, const CharacterPanelLinks&) {
    GameObject* layer = Layer(root, "CharacterDrawPanel", {980, 1460}, -20);
    layer->SetActive(false);
    // Added before the widgets because the close button, the boxes and the reward panel all need
    // its pointer while they are being built. Its own fields are filled in near the end.
    auto* panel = layer->AddComponent<CharacterDrawPanel>();
    Title(layer, "13090", 650);
    Button* close = CloseButton(layer, {410, 600});
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });

    // What the boxes hold: the character on offer, or tokens when every character is owned.
    ui::ImageAt(layer, "Headline", ui::Art("UI", "PanelInner"), ui::kCenter, {0, 380}, {300, 300},
                Color(1, 1, 1, 0.6f));
    Image* charHead = ui::ImageAt(layer, "CharacterIcon", nullptr, ui::kCenter, {0, 380}, {270, 270});
    charHead->preserveAspect = true;
    // Lies at the same spot as the character headline and is also built visible; the panel gets
    // both so that it can show the one that fits.
    Image* tokenHead = ui::ImageAt(layer, "TokenIcon", ui::Art("Icons", "Token"), ui::kCenter, {0, 380}, {200, 200});
    ui::ImageAt(layer, "GoldPlate", ui::Art("UI", "NameTag"), ui::kCenter, {0, 170}, {420, 100});
    ui::ImageAt(layer, "GoldIcon", ui::Art("Icons", "Gold"), ui::kCenter, {-160, 170}, {86, 86});
    ui::TextStyle gold;
    gold.size = 54;
    gold.color = ui::kGold;
    gold.alignment = TextAnchor::MiddleRight;
    Text* goldText = ui::AddText(layer, "GoldText", "0", ui::kCenter, {40, 170}, {260, 90}, gold);

    GameObject* boxes = ui::Stretch(layer, "Boxes")->gameObject();
    RuntimeAnimatorControllerPtr anim = BoxAnimations();
    for (int i = 0; i < 6; ++i) {
        // Two rows of three: i % 3 - 1 gives -1, 0 and 1, so x is -290, 0 or 290. Box 4 lands at
        // (0, -350). Columns and rows are both 290 apart, which leaves 40 between boxes of 250.
        const Vec2 at{static_cast<float>(i % 3 - 1) * 290, i < 3 ? -60.0f : -350.0f};
        panel->_characterBoxList.push_back(BuildBox(boxes, i, at, panel, anim));
    }
    ui::TextStyle hint = Ink(44);
    CustomText* hintText = ui::AddLocalText(layer, "Hint", "13280", ui::kCenter, {0, -545}, {860, 80}, hint);
    hintText->resizeTextForBestFit = true;

    // Sibling order is the point here. The blocker comes after the boxes and the close button, so
    // while active it takes their touches. The flight layer comes after the blocker, so a box
    // moved into it is drawn above everything else in the panel.
    RectTransform* blocker = ui::Stretch(layer, "TouchBlocker");
    ui::AddImage(blocker, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    blocker->gameObject()->SetActive(false);
    GameObject* flight = ui::Stretch(layer, "FlightLayer")->gameObject();

    panel->charIconStorage = sprites;
    panel->_characterIconImage = charHead;
    panel->_tokenIconImage = tokenHead;
    panel->_currentGoldText = goldText;
    // The two parents between which a chosen box moves: out to the flight layer, and back to
    // "Boxes", where it was created.
    panel->_selectBoxParent = flight;
    panel->_selectBoxOriginParent = boxes;
    // The order carries meaning: entry 0 is the closed box and entry 1 the open one.
    panel->boxOpClImages = {ui::Art("Home", "DrawBoxClosed"), ui::Art("Home", "DrawBoxOpen")};
    panel->tokenIconSprite = ui::Art("Icons", "Token");
    panel->_touchBlocker = blocker->gameObject();

    // The reward panel and the messages are children of root rather than of this layer, so each
    // covers the whole screen with its own dim. They are created after the draw panel and so drawn
    // over it, with the need-gold note last and on top.
    panel->_rewardPanel = BuildRewardPanel(root, panel, sprites);
    // The same button object that the reward box and the reward panel hold; hiding it through one
    // of them hides it for all three.
    panel->_adsButton = panel->_rewardPanel->adButton;
    panel->_selectRequestMessagePanel = Request(root, "PickRequest", "13092");
    panel->_adPassRequestMessagePanel = Request(root, "LeaveRequest", "13093");

    GameObject* note = Message(root, "NeedGoldMessage", "13080", nullptr);
    note->SetActive(false);
    auto* needGold = note->AddComponent<SimpleBackClosablePanel>();
    ui::AddButton(note, "OKButton", "ButtonGreen", ui::kCenter, {0, -150}, {360, 140}, "13013",
                  [needGold] { needGold->OnTouchCloseButton(); });
    panel->_needMoreGoldPanel = needGold;
    return panel;
}

RandomDrawPanel* BuildDrawChooser(GameObject* root) {
    GameObject* layer = Layer(root, "RandomDrawPanel", {920, 900}, 60);
    layer->SetActive(false);
    auto* panel = layer->AddComponent<RandomDrawPanel>();
    Title(layer, "13008", 480);
    CloseButton(layer, {390, 440})->onClick.Add([panel] { panel->OnTouchCloseButton(); });

    // Builds one line of plate, icon, caption and amount, and returns just the amount, the part
    // that changes later. The name prefixes the children: "Gold" gives GoldPlate, GoldIcon,
    // GoldLabel and GoldText. The amount starts as "0" until the panel writes the real one.
    auto row = [&](const std::string& name, const std::string& code, const char* icon, float y, Color color) {
        ui::ImageAt(layer, name + "Plate", ui::Art("UI", "NameTag"), ui::kCenter, {0, y}, {720, 110});
        ui::ImageAt(layer, name + "Icon", ui::Art("Icons", icon), ui::kCenter, {-290, y}, {90, 90});
        ui::TextStyle label = Ink(44);
        label.alignment = TextAnchor::MiddleLeft;
        CustomText* l = ui::AddLocalText(layer, name + "Label", code, ui::kCenter, {-90, y}, {280, 80}, label);
        l->resizeTextForBestFit = true;
        ui::TextStyle value;
        value.size = 54;
        value.color = color;
        value.alignment = TextAnchor::MiddleRight;
        return ui::AddText(layer, name + "Text", "0", ui::kCenter, {190, y}, {240, 90}, value);
    };
    panel->_currentGoldText = row("Gold", "13085", "Gold", 330, ui::kGold);
    panel->_currentTokenSetText = row("TokenSet", "13100", "Token", 200, ui::kCream);

    Button* charButton = ui::AddButton(layer, "CharDrawButton", "ButtonPurple", ui::kCenter, {0, -20}, {720, 220},
                                       "13090", [panel] { panel->OnTouchCharButton(); });
    ui::ImageAt(charButton->gameObject(), "Icon", ui::Art("Home", "DrawBoxClosed"), ui::kCenter, {-270, 6}, {170, 170});
    // Shifts the caption 80 to the right, clear of the box picture at -270.
    if (GameObject* label = charButton->gameObject()->FindChild("Label")) {
        label->transform().localPosition += Vec3(80, 0, 0);
        if (auto* text = label->GetComponent<CustomText>()) text->fontSize = 60;
    }
    // What a draw costs, under the button of the draw it belongs to.
    GameObject* charSet = ui::Rect(layer, "CharSet", ui::kCenter, {0, -190}, {720, 80})->gameObject();
    ui::AddLocalText(charSet, "Price", "13281", ui::kCenter, {0, 0}, {720, 80}, Ink(42))->resizeTextForBestFit = true;
    // Takes the same place as the character price above, so the two would overprint if both were
    // visible. The panel receives both objects to switch between them.
    GameObject* decoSet = ui::Rect(layer, "DecoSet", ui::kCenter, {0, -190}, {720, 80})->gameObject();
    ui::AddLocalText(decoSet, "Price", "13095", ui::kCenter, {0, 0}, {720, 80}, Ink(42))->resizeTextForBestFit = true;
    Button* decoButton = ui::AddButton(layer, "DecoDrawButton", "ButtonOrange", ui::kCenter, {0, -340}, {720, 180},
                                       "13091", [panel] { panel->OnTouchDecoButton(); });
    // Shown by the decoration screens once they give it somewhere to lead.
    decoButton->gameObject()->SetActive(false);
    panel->charSetObject = charSet;
    panel->decoSetObject = decoSet;
    return panel;
}

}  // namespace

void BuildCharacterHomeButtons(HomeParts& h) {
    // The home's round buttons, with the character and the draw box for pictures.
    auto place = [&](const char* name, const home::Slot& slot, SpritePtr picture, const char* code) {
        // The button is made with a stock "Star" icon, which is then swapped for the real picture.
        // This relies on AddHomeButton creating a child named "Icon".
        Button* b = AddHomeButton(h.home, name, slot, "Star", code);
        if (auto* icon = b->gameObject()->FindChild("Icon")->GetComponent<Image>()) {
            icon->sprite = std::move(picture);
            icon->preserveAspect = true;
        }
        return b;
    };
    // The buttons get no click handler here, as the panels they open are not built yet. They are
    // kept in HomeParts for BuildCharacterPanels, so this function has to run first; otherwise
    // that one finds null buttons and skips them.
    h.characterSelectButton =
        place("CharacterSelectButton", home::kCharacterSelect, ui::Art("Characters", "Cat"), "13006");
    h.randomDrawButton = place("RandomDrawButton", home::kRandomDraw, ui::Art("Home", "DrawBoxClosed"), "13008");
}

RandomDrawPanel* BuildCharacterPanels(GameObject* canvas, const HomeParts& home, const CharacterPanelLinks& links) {
    GameObject* root = ui::Stretch(canvas, "CharacterPanels")->gameObject();
    auto* sprites = root->AddComponent<SpriteStorage>();
    // Filled before any panel is built, and shared by all of them, so the character pictures are
    // gathered once.
    sprites->SetSpriteList(CharacterSprites());

    // In drawing order: the draw opens over either of the other two.
    CharacterSelectPanel* select = BuildSelectPanel(root, sprites, links);
    RandomDrawPanel* chooser = BuildDrawChooser(root);
    CharacterDrawPanel* draw = BuildDrawPanels(root, sprites, links);
    // Select and draw refer to each other, so neither can get its link while being built; the
    // links are set once all three panels exist.
    select->_characterDrawPanel = draw;
    draw->_characterSelectPanel = select;
    chooser->_characterDrawPanel = draw;

    // The scene is optional: without one the panels still open, just silently. The handlers
    // capture this local pointer by value because `links` is a reference that need not outlive the
    // call.
    GameScene* scene = links.gameScene;
    if (home.characterSelectButton)
        home.characterSelectButton->onClick.Add([scene, select] {
            if (scene) scene->PlayUIButtonSound();
            select->gameObject()->SetActive(true);
        });
    if (home.randomDrawButton)
        home.randomDrawButton->onClick.Add([scene, chooser] {
            if (scene) scene->PlayUIButtonSound();
            chooser->gameObject()->SetActive(true);
        });
    return chooser;
}

}  // namespace ob
