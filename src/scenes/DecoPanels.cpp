// The decoration screens: the home planet in the world, the decoration panel with its own view
// of the planet (a camera into a render texture, so the planet's sprite renderers keep their
// depths under the panel), the location tabs, the item list and the buff texts; the capsule
// machine of the decoration draw with its reward panel and messages; and the decoration home button.
#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/CustomScrollView.h"
#include "frame/CustomText.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/anim/AnimationEventTable.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipBuilder.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/DecoItemButton.h"
#include "progression/DecoItemDrawPanel.h"
#include "progression/PlanetDecoPanel.h"
#include "progression/PlanetDecoSystem.h"
#include "progression/RandomDrawPanel.h"
#include "scenes/DecoPanels.h"
#include "scenes/HomeLayout.h"
#include "scenes/HomeOnlyObjects.h"
#include "scenes/HomePanels.h"
#include "scenes/PlanetObject.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiAnimations.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob {

namespace {

// The layer only the decoration panel's camera draws.
constexpr int kDecoLayer = 8;
// Item locations run from 0 to 5. The tabs and the buff rows both loop to kLocations inclusive,
// because each has one entry more: the tab for all items comes first, the row of the set bonus
// last.
constexpr int kLocations = 6;
constexpr int kSetPieceRenderers = 2;
constexpr Vec2 kDecoFrame{1000, 1780};
constexpr Vec2 kDrawFrame{980, 1560};

ui::TextStyle Ink(float size) {
    ui::TextStyle s;
    s.size = size;
    s.color = ui::kInk;
    s.shadow = false;
    return s;
}

// Collects the pictures of the decoration items: with `icons` the key plus "Icon" from DecoIcons,
// otherwise the bare key from Deco. An item whose picture is not found is left out, so a position
// in this list is not an index into the item data.
std::vector<SpritePtr> DecoSprites(bool icons) {
    std::vector<SpritePtr> list;
    for (const PlanetDecoItemData* item : DataController::Instance()->AllPlanetDecoItems())
        if (SpritePtr s = icons ? ui::Art("DecoIcons", item->key + "Icon") : ui::Art("Deco", item->key))
            list.push_back(s);
    return list;
}

// Sets the layer on `o` and, by recursion, on what hangs below it at this moment. Children added
// later keep their own layer, so call it once the tree is complete.
void SetLayerTree(GameObject* o, int layer) {
    o->layer = layer;
    for (int i = 0; i < o->transform().childCount(); ++i) SetLayerTree(o->transform().GetChild(i)->gameObject(), layer);
}

// The planet body, one renderer per location and the set-piece renderers, all at the centre of
// `holder` with the same scale (the baked items are overlays of the planet's size).
PlanetDecoSystem* BuildDecoratedPlanet(GameObject* holder, SpriteStorage* sprites) {
    // The body gets -20 and the item renderers -1, so the items draw over the planet.
    AddRenderer(holder, "Body", -20)->sprite = ui::Art("Home", "HomePlanet");
    auto* system = holder->AddComponent<PlanetDecoSystem>();
    system->planetDecoSpriteStorage = sprites;
    // Pushed in location order, so the index in the list is the location number. The renderers
    // start disabled because they have no sprite yet.
    for (int i = 0; i < kLocations; ++i) {
        SpriteRenderer* r = AddRenderer(holder, "Location" + std::to_string(i), -1);
        r->SetEnabled(false);
        system->planetDecoItemRendererList.push_back(r);
    }
    // The set pieces have a list of their own; their index is just a slot and not a location.
    for (int i = 0; i < kSetPieceRenderers; ++i) {
        SpriteRenderer* r = AddRenderer(holder, "SetPiece" + std::to_string(i), -1);
        r->SetEnabled(false);
        system->setItemRendererList.push_back(r);
    }
    return system;
}

// ------------------------------------------------------------------------ the decoration panel

DecoItemButton* BuildItemTemplate(GameObject* pool, PlanetDecoPanel* panel, PlanetDecoSystem* system) {
    // The size equals the grid's cell of 210 by 250. Measured from the centre, the icon ends at 28
    // - 80 = -52 and the name starts at -86 + 32 = -54, so the two do not overlap.
    RectTransform* r = ui::Rect(pool, "Item", ui::kCenter, {0, 0}, {210, 250});
    Image* back = ui::AddImage(r, ui::Art("UI", "PanelInner"), Color::White(), true);
    back->type = Image::Type::Sliced;
    auto* button = r->gameObject()->AddComponent<Button>();
    button->targetGraphic = back;
    // The button does not change its graphic by itself; the plate is handed to the item below as
    // _buttonImage.
    button->transition = Selectable::Transition::None;
    Image* icon = ui::ImageAt(r->gameObject(), "Icon", nullptr, ui::kCenter, {0, 28}, {160, 160});
    icon->preserveAspect = true;
    ui::TextStyle name = Ink(32);
    Text* nameText = ui::AddText(r->gameObject(), "NameText", "", ui::kCenter, {0, -86}, {196, 64}, name);
    ui::ShrinkToFit(nameText, 18);
    // The mark reaches up to 92 + 38 = 130, 5 above the cell's edge at 125. The grid's padding of
    // 10 leaves room for that in the top row.
    Image* mark = ui::ImageAt(r->gameObject(), "New", ui::Art("Icons", "New"), ui::kCenter, {-66, 92}, {76, 76});
    mark->gameObject()->SetActive(false);
    auto* item = r->gameObject()->AddComponent<DecoItemButton>();
    item->_planetDecoPanel = panel;
    item->_planetDecoSystem = system;
    item->_selectButton = button;
    item->_itemImage = icon;
    item->_buttonImage = back;
    item->_nameText = nameText;
    item->_newImage = mark->gameObject();
    return item;
}

// A grid of four columns that scrolls inside `size`.
RectTransform* AddGridView(GameObject* parent, CustomScrollView* view, Vec2 position, Vec2 size) {
    return home_panels::AddScrollContent(parent, view, "ItemScrollView", position, size, [](GameObject* content) {
        auto* grid = content->AddComponent<GridLayoutGroup>();
        grid->cellSize = {210, 250};
        grid->spacing = {14, 14};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // Four cells and three gaps take 4 * 210 + 3 * 14 = 882, which fits the 900 wide view this
        // grid is built for. A wider cell or a fifth column needs a wider view.
        grid->constraintCount = 4;
        grid->childAlignment = TextAnchor::UpperCenter;
        grid->padding = RectOffset{0, 0, 10, 10};
    });
}

// What the panel needs of its planet. The root, which holds the camera too, is not in here:
// BuildDecoPanels reaches it as the parent of `base` to switch both together.
struct DecoPlanetView {
    PlanetDecoSystem* system = nullptr;
    GameObject* base = nullptr;
    TexturePtr texture;
};

// The panel's planet: far from the play field, on a layer of its own, filmed into a texture.
DecoPlanetView BuildDecoPlanet(GameObject* world, SpriteStorage* sprites) {
    DecoPlanetView v;
    GameObject* root = GameObject::Create("DecoPlanet", world);
    // The camera below sees 4.6 units to either side of its centre, here about 195.4 to 204.6, so
    // things around the origin stay out of its picture even without the layer.
    root->transform().localPosition = Vec3(200, 0, 0);
    v.base = GameObject::Create("PlanetBase", root);
    v.system = BuildDecoratedPlanet(v.base, sprites);
    GameObject* camObject = GameObject::Create("DecoCamera", root);
    camObject->transform().localPosition = Vec3(0, 0, -10);
    auto* cam = camObject->AddComponent<Camera>();
    // Square like the 700 by 700 view that shows it, so the planet is not stretched. Change the
    // two shapes together.
    v.texture = Texture::Create(640, 640);
    v.texture->isRenderTarget = true;
    cam->targetTexture = v.texture;
    // A clear background lets the plate behind the view show around the planet.
    cam->backgroundColor = Color::Clear();
    // This is half the visible height: 9.2 units fill the 640 pixels, about 70 pixels to a unit.
    cam->orthographicSize = 4.6f;
    // A mask has one bit per layer, so 1 << 8 lets through layer 8 and nothing else.
    cam->cullingMask = 1u << kDecoLayer;
    // Cameras with a lower depth render earlier, so the texture is filled before a camera of
    // higher depth draws the interface with it.
    cam->depth = -5;
    // Has to come after the planet and its renderers are built: a renderer left on another layer
    // would be missing from the camera's picture.
    SetLayerTree(root, kDecoLayer);
    // Off until the home button opens the panel, so the camera does not render for a view nobody
    // sees.
    root->SetActive(false);
    return v;
}

// Builds the panel switched off and fills in the fields PlanetDecoPanel works with. The order of
// the calls is also the drawing order, since later children lie over earlier ones. The link to the
// draw panel is still missing on return; BuildDecoPanels sets it once both panels exist.
PlanetDecoPanel* BuildDecoPanel(GameObject* root, GameObject* world, SpriteStorage* planetSprites,
                                SpriteStorage* icons) {
    GameObject* layer = ui::PanelLayer(root, "PlanetDecoPanel", kDecoFrame);
    // Switched off before the component is added, so the panel does not come to life while its
    // fields are still being filled.
    layer->SetActive(false);
    ui::PanelTitle(layer, "13007", kDecoFrame.y * 0.5f - 36);
    const DecoPlanetView planet = BuildDecoPlanet(world, planetSprites);

    // The planet's view, over a soft plate.
    ui::ImageAt(layer, "PlanetPlate", ui::Art("UI", "PanelInner"), ui::kCenter, {0, 400}, {760, 700},
                Color(0.25f, 0.22f, 0.5f, 0.55f))
        ->type = Image::Type::Sliced;
    RectTransform* viewRect = ui::Rect(layer, "PlanetView", ui::kCenter, {0, 400}, {700, 700});
    viewRect->gameObject()->AddComponent<RawImage>(planet.texture);

    auto* panel = layer->AddComponent<PlanetDecoPanel>();
    // Planet and panel know each other: the system reports to the panel, and the panel and the
    // item template hold the system.
    planet.system->planetDecoPlanel = panel;
    panel->_planetDecoSystem = planet.system;
    panel->_planetBase = planet.base;
    panel->_decoItemIconSpriteStorage = icons;
    // The handlers here keep a bare pointer to the panel. That holds because the buttons are
    // children of the layer that carries the panel and go away with it.
    home_panels::AddCloseButton(layer, kDecoFrame)->onClick.Add([panel] { panel->OnTouchCloseButton(); });

    Button* buff = ui::AddButton(layer, "BuffButton", "ButtonBlue", ui::kCenter, {-300, 10}, {340, 120}, "13102",
                                 [panel] { panel->OnOffSetEffectPanel(); });
    // The caption sits in a child named Label. If the child or its text is not found, the button
    // just keeps its normal text size.
    if (GameObject* label = buff->gameObject()->FindChild("Label"))
        if (auto* text = label->GetComponent<CustomText>()) ui::ShrinkToFit(text, 24);
    Button* gacha = ui::AddButton(layer, "GachaButton", "ButtonOrange", ui::kCenter, {300, 10}, {340, 120}, "13091",
                                  [panel] { panel->OnTouchOpenGachaButton(); });
    if (GameObject* label = gacha->gameObject()->FindChild("Label"))
        if (auto* text = label->GetComponent<CustomText>()) ui::ShrinkToFit(text, 24);

    // Tabs: all items, then one per location with the picture of a plain item of that place. The
    // highlight moves among the plates, under the faces and the "new" marks.
    GameObject* tabs = ui::Rect(layer, "Tabs", ui::kCenter, {0, -120}, {980, 120})->gameObject();
    // Seven places 136 apart around the middle: tab 0 at -408, tab 3 at 0, tab 6 at 408. With
    // plates 130 wide, 6 remain between neighbours. The faces, the marks and the highlight use the
    // same function to stay in line with the plates.
    auto tabX = [](int i) { return -408.0f + 136.0f * static_cast<float>(i); };
    for (int i = 0; i <= kLocations; ++i) {
        // The first tab passes -1 for all items, the others their location: tab 3 passes 2.
        const int val = i - 1;
        // The caption stays empty because a text on the plate would lie under the highlight; the
        // faces are separate objects added further down.
        Button* tab = ui::AddButton(tabs, "Tab" + std::to_string(i), "Tab", ui::kCenter, {tabX(i), 0}, {130, 110}, {},
                                    [panel, val] { panel->OnTouchShowItemList(val); });
        tab->transition = Selectable::Transition::None;
        // Indexed by tab number, thus one more than the location, unlike the list of "new" marks
        // below.
        panel->_buttonTouchedImageRTList.push_back(tab->GetComponent<RectTransform>());
    }
    // Added after the plates in the same parent, so it covers them, and placed on tab 0, the one
    // for all items.
    GameObject* highlight =
        ui::ImageAt(tabs, "Highlight", ui::Art("UI", "TabSelected"), ui::kCenter, {tabX(0), 0}, {130, 110})
            ->gameObject();
    // The same position and size as Tabs, so a tabX value means the same spot in both. As a later
    // sibling it draws over the highlight.
    GameObject* faces = ui::Rect(layer, "TabFaces", ui::kCenter, {0, -120}, {980, 120})->gameObject();
    ui::AddLocalText(faces, "All", "13300", ui::kCenter, {tabX(0), 4}, {116, 90}, Ink(38))->resizeTextForBestFit = true;
    const auto plain = DataController::Instance()->GetSetItemDatas(0);
    for (int location = 0; location < kLocations; ++location) {
        std::string key;
        // The loop does not stop at a match, so if several items of the set share a location, the
        // last one gives the tab its face.
        for (const PlanetDecoItemData* item : plain)
            if (item->location == location) key = item->key;
        ui::ImageAt(faces, "Face" + std::to_string(location), ui::Art("DecoIcons", key + "Icon"), ui::kCenter,
                    {tabX(location + 1), 4}, {92, 92})
            ->preserveAspect = true;
    }
    GameObject* marks = ui::Rect(layer, "NewMarks", ui::kCenter, {0, -120}, {980, 120})->gameObject();
    for (int location = 0; location < kLocations; ++location) {
        // Location 0 belongs to tab 1, hence the + 1: its mark stands at -272 + 44 = -228, on the
        // upper right corner of the plate. This list is indexed by location, with no entry for the
        // tab of all items.
        Image* mark = ui::ImageAt(marks, "Mark" + std::to_string(location), ui::Art("Icons", "New"), ui::kCenter,
                                  {tabX(location + 1) + 44, 42}, {58, 58});
        mark->gameObject()->SetActive(false);
        panel->_newLocationItemAlarmImageList.push_back(mark->gameObject());
    }
    panel->_buttonTouchedImageRT = highlight->GetComponent<RectTransform>();

    // The list.
    auto* view = layer->AddComponent<CustomScrollView>();
    // The view spans -200 to -860. That leaves 20 below the tabs, which end at -180, and 30 above
    // the frame's lower edge at -890.
    RectTransform* content = AddGridView(layer, view, {0, -530}, {900, 660});
    panel->_itemScrollview = view;
    panel->_viewContent = content->gameObject();
    // The template itself stays active and is hidden by this inactive parent alone, so a copy put
    // under an active parent shows without being switched on.
    GameObject* pool = ui::Rect(layer, "Pool", ui::kCenter, {0, 0}, {0, 0})->gameObject();
    pool->SetActive(false);
    panel->_originItem = BuildItemTemplate(pool, panel, planet.system);

    // The buff texts over the planet: one row per location, the set bonus last.
    GameObject* buffs = ui::Rect(layer, "SetEffectPanel", ui::kCenter, {0, 420}, {800, 660})->gameObject();
    ui::AddImage(buffs->GetComponent<RectTransform>(), ui::Art("UI", "Panel"), Color::White(), true)->type =
        Image::Type::Sliced;
    ui::AddLocalText(buffs, "Heading", "13102", ui::kCenter, {0, 260}, {700, 80}, Ink(48));
    for (int i = 0; i <= kLocations; ++i) {
        // Rows are 68 apart from 175 down: location 5 is at -165. The set bonus gets 14 more
        // distance and lands at 175 - 408 - 14 = -247.
        const float y = 175.0f - 68.0f * static_cast<float>(i) - (i == kLocations ? 14.0f : 0.0f);
        ui::TextStyle row = Ink(i == kLocations ? 38 : 36);
        if (i == kLocations) row.color = Color::FromBytes(200, 110, 20);
        // A faint line at the height of the row's text. Line and text are pushed in the same pass,
        // so index i means the same row in both lists.
        Image* empty = ui::ImageAt(buffs, "Empty" + std::to_string(i), ui::Art("UI", "WhiteSquare"), ui::kCenter,
                                   {0, y}, {560, 6}, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.18f));
        Text* text = ui::AddText(buffs, "Buff" + std::to_string(i), "", ui::kCenter, {0, y}, {700, 66}, row);
        ui::ShrinkToFit(text, 22);
        panel->_setEffectTextList.push_back(text);
        panel->_setEffectEmptyObjectList.push_back(empty->gameObject());
    }
    panel->_setEffectPanelObject = buffs;
    buffs->SetActive(false);
    return panel;
}

// ------------------------------------------------------------------------------ the capsule draw

RuntimeAnimatorControllerPtr MachineAnimations() {
    // The turn: the machine shakes, the capsule drops out and bounces, then the reward is called.
    auto idle = ClipBuilder("Idle")
                    .Loop()
                    .Length(1)
                    .Key("Body", AnimProperty::RotationZ, 0, 0)
                    .Key("Capsule", AnimProperty::Active, 0, 0)
                    .Build();
    // The body swings until 0.6 s. At that moment the capsule appears at -150 and at 0.7 of its
    // size, lands at -330 at 1.0 s, hops to -280 and is back at 1.3 s, growing to 1.25 by the end.
    // Active uses step keys because it has to jump from 0 to 1 with nothing between. The event
    // sits on the last moment of the clip, so changing the length means moving the event with it.
    auto turn = ClipBuilder(DecoItemDrawPanel::kTurnState)
                    .Length(1.6f)
                    .Key("Body", AnimProperty::RotationZ, 0, 0)
                    .Key("Body", AnimProperty::RotationZ, 0.1f, 5)
                    .Key("Body", AnimProperty::RotationZ, 0.2f, -5)
                    .Key("Body", AnimProperty::RotationZ, 0.3f, 5)
                    .Key("Body", AnimProperty::RotationZ, 0.4f, -5)
                    .Key("Body", AnimProperty::RotationZ, 0.5f, 3)
                    .Key("Body", AnimProperty::RotationZ, 0.6f, 0)
                    .StepKey("Capsule", AnimProperty::Active, 0, 0)
                    .StepKey("Capsule", AnimProperty::Active, 0.6f, 1)
                    .Key("Capsule", AnimProperty::PositionY, 0.6f, -150)
                    .Key("Capsule", AnimProperty::PositionY, 1.0f, -330)
                    .Key("Capsule", AnimProperty::PositionY, 1.15f, -280)
                    .Key("Capsule", AnimProperty::PositionY, 1.3f, -330)
                    .Key("Capsule", AnimProperty::ScaleX, 0.6f, 0.7f)
                    .Key("Capsule", AnimProperty::ScaleX, 1.0f, 1)
                    .Key("Capsule", AnimProperty::ScaleX, 1.6f, 1.25f)
                    .Key("Capsule", AnimProperty::ScaleY, 0.6f, 0.7f)
                    .Key("Capsule", AnimProperty::ScaleY, 1.0f, 1)
                    .Key("Capsule", AnimProperty::ScaleY, 1.6f, 1.25f)
                    .Event(1.6f, "OnCompleteGachaAnimation")
                    .Build();
    // No transition leads into the turn, so it has to be started by its state name, which is why
    // the name is shared with DecoItemDrawPanel. After one full play it falls back to Idle, whose
    // keys straighten the body and hide the capsule for the next draw.
    return ControllerBuilder("CapsuleMachineAnimator")
        .State("Idle", idle)
        .State(DecoItemDrawPanel::kTurnState, turn)
        .Transition(DecoItemDrawPanel::kTurnState, "Idle", When::Exit(1))
        .Build();
}

RuntimeAnimatorControllerPtr RewardLight() {
    // One full turn in 8 s, 45 degrees a second. The last angle, -360, looks the same as the
    // first, so the loop has no visible jump.
    auto turn = ClipBuilder("Turn")
                    .Loop()
                    .Length(8)
                    .Key("BackLight", AnimProperty::RotationZ, 0, 0)
                    .Key("BackLight", AnimProperty::RotationZ, 8, -360)
                    .Build();
    return ControllerBuilder("DecoRewardAnimator").State("Turn", turn).Build();
}

// Builds the panel that shows the prize, with the duplicate's note inside it. The fields for icon,
// name and note belong to `draw`, which fills them after a turn; the returned panel is what the
// draw panel opens. It goes under `root` and not under the draw panel, so it covers the whole
// screen and not just that frame.
SimpleBackClosablePanel* BuildRewardPanel(GameObject* root, DecoItemDrawPanel* draw,
                                          std::vector<Animator*>& animators) {
    GameObject* layer = ui::Stretch(root, "DecoRewardPanel")->gameObject();
    ui::Dim(layer, 0.75f);
    // An even shade over the dim's vignette: the prize stands alone over the machine.
    ui::AddImage(ui::Stretch(layer, "Shade"), ui::Art("UI", "WhiteSquare"), Color(0.02f, 0.02f, 0.08f, 0.6f));
    layer->SetActive(false);
    auto* panel = layer->AddComponent<SimpleBackClosablePanel>();
    ui::ImageAt(layer, "BackLight", ui::Art("Effects", "BackLight"), ui::kCenter, {0, 220}, {900, 900},
                Color(1, 0.92f, 0.6f, 0.8f));
    // The clip finds its target by the child name BackLight, relative to this object. Renaming the
    // child would stop the light.
    animators.push_back(layer->AddComponent<Animator>(RewardLight()));
    ui::ImageAt(layer, "Plate", ui::Art("UI", "PanelInner"), ui::kCenter, {0, 220}, {420, 420}, Color(1, 1, 1, 0.9f))
        ->type = Image::Type::Sliced;
    // No sprite yet: the draw panel sets it to the item that was drawn.
    Image* icon = ui::ImageAt(layer, "ItemIcon", nullptr, ui::kCenter, {0, 220}, {340, 340});
    icon->preserveAspect = true;
    ui::TextStyle heading;
    heading.size = 64;
    heading.color = ui::kGold;
    ui::AddLocalText(layer, "Heading", "13098", ui::kCenter, {0, 560}, {900, 110}, heading);
    ui::ImageAt(layer, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, -170}, {820, 200});
    ui::TextStyle name;
    name.size = 60;
    Text* nameText = ui::AddText(layer, "NameText", "", ui::kCenter, {0, -156}, {620, 100}, name);
    ui::ShrinkToFit(nameText, 30);
    // OK goes to the draw panel and not to this panel's own closing, so the draw decides what
    // follows the reward.
    ui::AddButton(layer, "OKButton", "ButtonGreen", ui::kCenter, {0, -420}, {380, 150}, "13013",
                  [draw] { draw->OnTouchRewardPanelOKButton(); });

    // The duplicate's note lies over the heading: the item became gold.
    GameObject* note = ui::Rect(layer, "GoldMessage", ui::kCenter, {0, 0}, {1080, 1920})->gameObject();
    ui::Dim(note, 0.35f);
    SpritePtr frame = ui::Art("UI", "Panel");
    ui::ImageAt(note, "Frame", frame, ui::kCenter, {0, 600}, {920, 300})->type = Image::Type::Sliced;
    ui::ImageAt(note, "GoldIcon", ui::Art("Icons", "GoldStack"), ui::kCenter, {-350, 630}, {120, 120});
    // The text begins at 60 - 350 = -290, just where the gold icon ends. It wraps first and then
    // shrinks until the lines fit the 160 high box.
    CustomText* text = ui::AddLocalText(note, "MessageText", "13097", ui::kCenter, {60, 630}, {700, 160}, Ink(44));
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->resizeTextForBestFit = true;
    note->SetActive(false);
    // The note has a closable panel of its own, so its button closes the note and leaves the
    // reward beneath it alone.
    auto* sub = note->AddComponent<SimpleBackClosablePanel>();
    Button* close = ui::AddButton(note, "CloseButton", "ButtonYellow", ui::kCenter, {0, 500}, {300, 100}, "13013",
                                  [sub] { sub->OnTouchCloseButton(); });
    (void)close;
    draw->_subMessagePanel = sub;
    draw->_decoItemIconImage = icon;
    draw->_decoItemNameText = nameText;
    return panel;
}

// Builds the draw screen switched off, then the reward panel and the message about missing tokens
// as its siblings. A tap on the machine goes to OnTouchGachaButton; when the turn has played, the
// clip's event comes back through the event table to OnCompleteGachaAnimation. The animators made
// on the way are added to the caller's list.
DecoItemDrawPanel* BuildDrawPanel(GameObject* root, SpriteStorage* icons, std::vector<Animator*>& animators) {
    GameObject* layer = ui::PanelLayer(root, "DecoItemDrawPanel", kDrawFrame);
    layer->SetActive(false);
    ui::PanelTitle(layer, "13091", kDrawFrame.y * 0.5f - 10);
    auto* panel = layer->AddComponent<DecoItemDrawPanel>();
    panel->decoItemIconStorage = icons;
    home_panels::AddCloseButton(layer, kDrawFrame)->onClick.Add([panel] { panel->OnTouchCloseButton(); });

    ui::ImageAt(layer, "TokenPlate", ui::Art("UI", "NameTag"), ui::kCenter, {0, 560}, {460, 110});
    ui::ImageAt(layer, "TokenIcon", ui::Art("Icons", "Token"), ui::kCenter, {-170, 560}, {96, 96});
    ui::TextStyle tokens;
    tokens.size = 58;
    tokens.alignment = TextAnchor::MiddleRight;
    panel->_tokenPieceCountText = ui::AddText(layer, "TokenText", "0", ui::kCenter, {60, 560}, {260, 96}, tokens);

    // Carries the animator and the event table. The clips address Body and Capsule by name as
    // children of this object, so both names must match the keys in MachineAnimations.
    GameObject* machine = ui::Rect(layer, "Machine", ui::kCenter, {0, 20}, {600, 800})->gameObject();
    GameObject* body = ui::Rect(machine, "Body", ui::kCenter, {0, 0}, {600, 800})->gameObject();
    ui::AddImage(body->GetComponent<RectTransform>(), ui::Art("Home", "CapsuleMachine"));
    // Rests at -330, the height where the fall in the turn clip ends.
    ui::ImageAt(machine, "Capsule", ui::Art("Home", "Capsule"), ui::kCenter, {0, -330}, {150, 150})
        ->gameObject()
        ->SetActive(false);
    // A sibling of Body and not its child, so the touch area keeps still while the machine shakes.
    // The image has alpha 0 and is there to receive touches.
    RectTransform* touch = ui::Stretch(machine, "GachaButton");
    ui::AddImage(touch, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    auto* button = touch->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    button->onClick.Add([panel] { panel->OnTouchGachaButton(); });
    panel->_gachaMachineAnimator = machine->AddComponent<Animator>(MachineAnimations());
    // The list is the one in DecoPanelLinks that the pause carries; an animator missing from it
    // would not be reached that way.
    animators.push_back(panel->_gachaMachineAnimator);
    auto* events = machine->AddComponent<AnimationEventTable>();
    // The name has to match the event in the turn clip exactly. With a different one the turn
    // would play and no reward would follow.
    events->On("OnCompleteGachaAnimation", std::function<void()>([panel] { panel->OnCompleteGachaAnimation(); }));

    RectTransform* arrow = ui::Rect(layer, "TouchArrow", ui::kCenter, {250, -220}, {128, 128});
    ui::AddImage(arrow, ui::Art("Home", "TouchArrow"));
    panel->_touchArrowAnimator = arrow->gameObject()->AddComponent<Animator>(UiAnimations::Pulse(0.18f, 0.9f));
    animators.push_back(panel->_touchArrowAnimator);

    CustomText* hint = ui::AddLocalText(layer, "Hint", "13095", ui::kCenter, {0, -560}, {860, 90}, Ink(46));
    hint->resizeTextForBestFit = true;

    // An invisible sheet for the time when taps must not get through. As the last child it covers
    // the machine and the close button alike, while the reward panel, outside this layer, stays
    // usable.
    RectTransform* blocker = ui::Stretch(layer, "TouchBlocker");
    ui::AddImage(blocker, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    blocker->gameObject()->SetActive(false);
    panel->_touchBlockingPanel = blocker->gameObject();

    // Both are created after the draw panel under the same root, so they draw over it.
    panel->_openPanel = BuildRewardPanel(root, panel, animators);
    panel->_needMoreTokenPanel = home_panels::AddMessagePanel(root, "NeedTokenMessage", "13081");
    return panel;
}

}  // namespace

// Must run before BuildDecoPanels, which takes the sprite storage made here for the panel's planet
// as well.
PlanetDecoSystem* BuildHomePlanet(GameObject* world) {
    GameObject* holder = GameObject::Create("HomePlanet", world);
    auto* sprites = holder->AddComponent<SpriteStorage>();
    sprites->SetSpriteList(DecoSprites(false));
    // Under the character's feet, its crown showing above the start button.
    holder->transform().localPosition = Vec3(0, -2.75f, 0);
    // Position and scale sit on the holder, so body and items shrink together and the overlays
    // stay aligned with the planet.
    holder->transform().localScale = Vec3(0.5f, 0.5f, 1);
    world->AddComponent<HomeOnlyObjects>()->objects.push_back(holder);
    return BuildDecoratedPlanet(holder, sprites);
}

// `links.homePlanet` and `links.uiAnimators` are used without a check and must be set; `gameScene`
// and `drawChooser` may be null. The panels come first, then the links between them, then the ways
// in from the home screen.
void BuildDecoPanels(GameObject* canvas, GameObject* world, const HomeParts& home, const DecoPanelLinks& links) {
    GameObject* root = ui::Stretch(canvas, "DecoPanels")->gameObject();
    // One icon storage on the common root serves both the item list and the capsule draw.
    auto* icons = root->AddComponent<SpriteStorage>();
    icons->SetSpriteList(DecoSprites(true));
    SpriteStorage* planetSprites = links.homePlanet->planetDecoSpriteStorage;
    GameScene* scene = links.gameScene;

    PlanetDecoPanel* deco = BuildDecoPanel(root, world, planetSprites, icons);
    DecoItemDrawPanel* draw = BuildDrawPanel(root, icons, *links.uiAnimators);
    // The two panels refer to each other, so these links can be set only when both are built.
    deco->_decoItemDrawPanel = draw;
    draw->_planetDecoPanel = deco;
    BuildCollectPanels(root, home, links);

    // The panel's planet and its camera are on only while the panel is; the home planet shows
    // what was placed once the panel closes.
    GameObject* decoPlanet = deco->_planetBase->parent();
    // The home planet and the panel's planet are two systems with renderers of their own, so a
    // change shown on one does not appear on the other until it reloads.
    PlanetDecoSystem* homePlanet = links.homePlanet;
    deco->OnPanelClosedListener.Add([homePlanet, decoPlanet] {
        decoPlanet->SetActive(false);
        homePlanet->ReloadFromState();
    });
    Button* open = AddHomeButton(home.home, "PlanetDecoButton", home::kPlanetDeco, "Deco", "13007");
    // The planet's root goes on before the panel, so the system and the camera are active by the
    // time the panel starts. The system's own object is switched on separately, because an active
    // parent does not show a child that is itself off.
    open->onClick.Add([scene, deco, decoPlanet] {
        if (scene) scene->PlayUIButtonSound();
        decoPlanet->SetActive(true);
        deco->_planetDecoSystem->gameObject()->SetActive(true);
        deco->gameObject()->SetActive(true);
    });
    // Without a chooser the draw can still be opened from the decoration panel.
    if (RandomDrawPanel* chooser = links.drawChooser) {
        chooser->_decoItemDrawPanel = draw->gameObject();
        if (GameObject* button = chooser->gameObject()->FindChild("DecoDrawButton")) button->SetActive(true);
        // The frame grows downwards to hold the second button, its top where it was.
        if (GameObject* frame = chooser->gameObject()->FindChild("Frame"))
            if (auto* rect = frame->GetComponent<RectTransform>()) {
                // Read the top before the size changes. The position is that of the centre, so the
                // new centre lies half of 1040 below the top. A frame of height 800 at 0, for
                // example, has its top at 400; it moves to -120 and then reaches from 400 down to
                // -640.
                const float top = rect->anchoredPosition().y + rect->sizeDelta().y * 0.5f;
                rect->SetSizeDelta({rect->sizeDelta().x, 1040});
                rect->SetAnchoredPosition({rect->anchoredPosition().x, top - 520});
            }
    }
}

}  // namespace ob
