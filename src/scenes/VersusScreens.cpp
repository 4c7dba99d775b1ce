/*
 * Builds the versus part of the game scene: the opponent's view, the matching panel and the result
 * panel. BuildVersus runs once and hands back the main pieces. It first lays out the view's
 * interface, then has BuildView make a second world whose camera draws into a texture shown in
 * that interface, and last builds the two panels and ties the network controller to all of them.
 * The pieces hold plain pointers to each other, so the order of building matters where one needs
 * another that already exists. The view and both panels start hidden. After that, control comes in
 * through listeners: the home screen's versus button opens the matching panel and starts
 * connecting, and the cycle's versus game over event fills the result.
 */
#include "scenes/VersusScreens.h"

#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/AnimatorController.h"
#include "frame/AnimatorStorage.h"
#include "frame/CustomScrollView.h"
#include "frame/CustomText.h"
#include "frame/SpriteStorage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/HomePanels.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/BackgroundController.h"
#include "solo/BreakScorePanel.h"
#include "solo/CameraController.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/PlanetController.h"
#include "solo/PlayerScript.h"
#include "versus/MultyController.h"
#include "versus/MultyGameOverPanel.h"
#include "versus/MultyLinkPanel.h"
#include "versus/MultyPatternController.h"
#include "versus/MultyPatternGauge.h"
#include "versus/MultyUIController.h"
#include "versus/NetworkController.h"

namespace ob {

namespace {

// Where the opponent's view sits: the left column between the time gauge and the red button,
// clear of the character, the pattern column and the combo number. Canvas units, from the top left.
constexpr Vec2 kViewPosition{24, -430};
// A third of the 1080 x 1920 reference canvas. With kViewPosition the picture spans x 24 to 384
// and y -430 to -1070, and the frame, gauge, notices and name are all placed from these two
// values, so moving the view means changing only them.
constexpr Vec2 kViewSize{360, 640};  // the screen's shape, scaled down

// Gives `owner` its own storage filled with one icon per character. A character whose art is not
// found is skipped, so the list can be shorter than the character data and a position in it need
// not match the character's position there.
SpriteStorage* CharacterIcons(GameObject* owner) {
    auto* storage = owner->AddComponent<SpriteStorage>();
    std::vector<SpritePtr> icons;
    for (const CharacterData* c : DataController::Instance()->AllCharacterDatas())
        if (SpritePtr icon = ui::Art("CharacterIcons", c->key + "Icon")) icons.push_back(icon);
    storage->SetSpriteList(std::move(icons));
    return storage;
}

// Sets the layer on `o` and on everything below it, depth first. The walk happens once, so objects
// added under `o` afterwards are not covered by it.
void SetLayerRecursively(GameObject* o, int layer) {
    o->layer = layer;
    for (const auto& child : o->children()) SetLayerRecursively(child.get(), layer);
}

// Picks the shadow from the red part of the colour alone: kCream and kGold have red 1 and get one,
// kInk has 0.12 and gets none. Size and colour aside, the rest stays at the TextStyle defaults,
// bold and centred.
ui::TextStyle Style(float size, Color color = ui::kCream) {
    ui::TextStyle s;
    s.size = size;
    s.color = color;
    s.shadow = color.r > 0.5f;  // the soft shadow is for light text on the dark sky
    return s;
}

// Builds the matching panel on a dimmed layer, hands the panel component its widgets, and leaves
// the layer inactive. The versus button's listener in BuildVersus switches it on.
MultyLinkPanel* BuildLinkPanel(GameObject* canvas, NetworkController* network) {
    const Vec2 frame{980, 1560};
    GameObject* layer = ui::PanelLayer(canvas, "MultyLinkPanel", frame);
    ui::PanelTitle(layer, "13002", 700);
    auto* panel = layer->AddComponent<MultyLinkPanel>();
    panel->_networkController = network;
    panel->_charIconStorage = CharacterIcons(layer);
    panel->_blackCharacterSprite = ui::Art("Home", "CharacterSilhouette");
    panel->_loadingBarSprite = ui::Art("UI", "LoadingBarFill");
    panel->_loadingBarRedSprite = ui::Art("UI", "LoadingBarFillRed");

    // The two players face each other across the versus mark.
    ui::TextStyle name = Style(46, ui::kInk);
    name.shadow = false;
    panel->_playerCharImage = ui::ImageAt(layer, "PlayerCharImage", nullptr, ui::kCenter, {-240, 390}, {336, 336});
    panel->_playerIdText = ui::AddText(layer, "PlayerIdText", "", ui::kCenter, {-240, 170}, {420, 80}, name);
    // Names vary in length, so the text may go from 46 down to 22 to stay within its 420 units.
    ui::ShrinkToFit(panel->_playerIdText, 22);
    ui::ImageAt(layer, "VersusMark", ui::Art("UI", "VersusMark"), ui::kCenter, {0, 390}, {190, 190});
    panel->_otherCharImage = ui::ImageAt(layer, "OtherCharImage", nullptr, ui::kCenter, {240, 390}, {146, 232});
    panel->_otherIdText = ui::AddText(layer, "OtherIdText", "", ui::kCenter, {240, 170}, {420, 80}, name);
    ui::ShrinkToFit(panel->_otherIdText, 22);

    ui::TextStyle caption = Style(44, ui::kInk);
    caption.shadow = false;
    // The panel keeps the caption's object rather than its text, so it can show or hide the
    // caption while the localized text looks after its own wording.
    panel->_loadingTextImage =
        ui::AddLocalText(layer, "LoadingCaption", "13060", ui::kCenter, {0, 60}, {860, 70}, caption)->gameObject();

    // The strip: two pictures sliding right inside a masked window (anchored at its left edge).
    RectTransform* window = ui::Rect(layer, "PatternStrip", ui::kCenter, {0, -50}, {660, 120});
    // Cuts off whatever part of the strips lies outside the window; without it the waiting strip
    // would show to the left.
    window->gameObject()->AddComponent<RectMask2D>();
    for (int i = 0; i < 2; ++i) {
        // The pivot is the strip's right edge, measured from the window's left edge. Strip 1 at
        // 660 covers 0 to 660 and fills the window; strip 2 at -2 covers -662 to -2, waiting just
        // outside on the left with a gap of 2, ready to follow as both slide right.
        RectTransform* strip = ui::Rect(window->gameObject(), "Strip" + std::to_string(i + 1), {0, 0.5f}, {1, 0.5f},
                                        {i == 0 ? 660.0f : -2.0f, 0}, {660, 120});
        ui::AddImage(strip, ui::Art("Home", "MatchStrip"));
        (i == 0 ? panel->_patternImageRT1 : panel->_patternImageRT2) = strip;
    }

    panel->_matchingText =
        ui::AddText(layer, "MatchingText", "", ui::kCenter, {0, -180}, {860, 80}, Style(50, ui::kInk));
    panel->_matchingText->alignment = TextAnchor::MiddleCenter;
    ui::ImageAt(layer, "LoadingBarFrame", ui::Art("UI", "LoadingBarFrame"), ui::kCenter, {0, -270}, {820, 70});
    // Lies over its frame at the same centre, 800 x 50 inside 820 x 70, which leaves a rim of 10
    // on each side.
    panel->_matchingImageBar =
        ui::ImageAt(layer, "LoadingBar", ui::Art("UI", "LoadingBarFill"), ui::kCenter, {0, -270}, {800, 50});
    ui::TextStyle count = Style(150, ui::kGold);
    // The large count shares its place with the matching text and reaches down over the bar (y -90
    // to -310), so it starts hidden.
    panel->_matchingCountText = ui::AddText(layer, "CountText", "3", ui::kCenter, {0, -200}, {900, 220}, count);
    panel->_matchingCountText->gameObject()->SetActive(false);

    // The connection's log, small, at the foot of the panel.
    auto* scroll = layer->AddComponent<CustomScrollView>();
    RectTransform* content = home_panels::AddListView(layer, scroll, "DebugLog", {0, -470}, {860, 190}, 0);
    ui::TextStyle logStyle = Style(22, Color(0.3f, 0.3f, 0.45f, 1));
    logStyle.alignment = TextAnchor::UpperLeft;
    logStyle.shadow = false;
    logStyle.bold = false;
    panel->_linkDebugText =
        ui::AddText(content->gameObject(), "LinkDebugText", "", ui::kTop, {0, 0}, {840, 40}, logStyle);
    panel->_debugScrollView = scroll;

    panel->_backButton = ui::AddButton(layer, "BackButton", "ButtonGrey", ui::kCenter, {0, -660}, {420, 140}, "13012");
    // The button sits under the panel's own layer, so the captured pointer is not outlived by the
    // button that uses it.
    panel->_backButton->onClick.Add([panel] { panel->OnExitLinkPanel(); });
    layer->SetActive(false);
    return panel;
}

// Builds the result panel with the same column twice, the player's at x -235 and the opponent's at
// 235, and leaves it inactive. The figures are placeholders until ShowVersusResult is called from
// the game over listener in BuildVersus.
MultyGameOverPanel* BuildResultPanel(GameObject* canvas, NetworkController* network) {
    const Vec2 frame{980, 1240};
    GameObject* layer = ui::PanelLayer(canvas, "MultyGameOverPanel", frame);
    ui::PanelTitle(layer, "13002", 560);
    auto* panel = layer->AddComponent<MultyGameOverPanel>();
    panel->_networkController = network;
    panel->_characterIconStorage = CharacterIcons(layer);

    struct Side {
        const char* prefix;
        float x;
        const char* labelCode;
    };
    const Side sides[] = {{"Player", -235, "13069"}, {"Other", 235, "13068"}};
    ui::TextStyle ink = Style(40, ui::kInk);
    ink.shadow = false;
    for (const Side& s : sides) {
        const std::string p = s.prefix;
        ui::AddLocalText(layer, p + "Label", s.labelCode, ui::kCenter, {s.x, 400}, {400, 60}, ink);
        Image* icon = ui::ImageAt(layer, p + "IconImage", nullptr, ui::kCenter, {s.x, 230}, {260, 260});
        // The win and lose marks of a side share one rectangle, so at most one of them may be
        // active at a time; both are switched off below.
        GameObject* win =
            ui::ImageAt(layer, p + "WinImage", ui::Art("UI", "WinMark"), ui::kCenter, {s.x, 90}, {300, 120})
                ->gameObject();
        GameObject* lose =
            ui::ImageAt(layer, p + "LoseImage", ui::Art("UI", "LoseMark"), ui::kCenter, {s.x, 90}, {300, 120})
                ->gameObject();
        ui::TextStyle nameStyle = Style(46, ui::kInk);
        nameStyle.shadow = false;
        Text* name = ui::AddText(layer, p + "NameText", "", ui::kCenter, {s.x, -20}, {420, 70}, nameStyle);
        ui::ShrinkToFit(name, 22);
        ui::AddLocalText(layer, p + "ScoreLabel", "13031", ui::kCenter, {s.x, -110}, {420, 50}, ink);
        Text* score =
            ui::AddText(layer, p + "ScoreText", "0", ui::kCenter, {s.x, -170}, {420, 70}, Style(56, ui::kGold));
        ui::AddLocalText(layer, p + "PlanetLabel", "13033", ui::kCenter, {s.x, -250}, {420, 50}, ink);
        Text* planets =
            ui::AddText(layer, p + "PlanetText", "0", ui::kCenter, {s.x, -310}, {420, 70}, Style(56, ui::kGold));
        win->SetActive(false);
        lose->SetActive(false);
        // The prefix names the objects and also decides which set of fields the column fills.
        // Whatever is not exactly "Player" goes to the opponent's fields, so a renamed prefix in
        // the table must be changed here too.
        if (p == "Player") {
            panel->_playerIconImage = icon;
            panel->_playerWinImage = win;
            panel->_playerLoseImage = lose;
            panel->_playerNameText = name;
            panel->_playerScoreText = score;
            panel->_playerPlanetText = planets;
        } else {
            panel->_otherIconImage = icon;
            panel->_otherWinImage = win;
            panel->_otherLoseImage = lose;
            panel->_otherNameText = name;
            panel->_otherScoreText = score;
            panel->_otherPlanetText = planets;
        }
    }
    // One mark for both sides, at the height of the win and lose marks but centred between the
    // columns.
    panel->_drawImage =
        ui::ImageAt(layer, "DrawImage", ui::Art("UI", "DrawMark"), ui::kCenter, {0, 90}, {300, 120})->gameObject();
    panel->_drawImage->SetActive(false);
    Button* close = ui::AddButton(layer, "CloseButton", "ButtonGreen", ui::kCenter, {0, -470}, {460, 150}, "13012");
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    layer->SetActive(false);
    return panel;
}

// The opponent's world: a second world like the player's, on its own layer, drawn into a texture.
MultyController* BuildView(const VersusWiring& w, GameObject* viewCanvas, MultyPatternController* pattern,
                           MultyUIController* ui) {
    WorldParts view = BuildWorld();
    view.world->name = "MultyWorld";
    // BuildWorld tags its camera "MainCamera". Clearing the tag leaves the player's own camera as
    // the one a search by that tag should find.
    view.camera->gameObject()->tag = "";
    view.camera->gameObject()->name = "MultyCamera";
    // The mask has just bit 8 set (256), so this camera draws the versus layer and nothing of the
    // player's world.
    view.camera->cullingMask = 1u << kVersusLayer;
    view.camera->depth = -2;  // before the screen, which shows its texture
    const ApplicationInfo& app = Engine::Get().app();
    // The texture takes the full screen size, so the picture keeps the screen's proportions and is
    // scaled down only when the interface shows it.
    TexturePtr target = Texture::Create(app.screenWidth, app.screenHeight);
    target->isRenderTarget = true;
    target->name = "MultyObjectRenderTexture";
    view.camera->targetTexture = target;
    // Must come after BuildWorld has made all its objects. The second world is not moved aside
    // from the first, so the layer is what keeps the two pictures apart.
    SetLayerRecursively(view.world, kVersusLayer);
    // The other half of the separation: the player's camera drops bit 8 and keeps its other
    // layers. Without this the opponent's world would be drawn over the player's.
    w.world->camera->cullingMask &= ~(1u << kVersusLayer);
    view.player->isOwn = false;

    auto* controller = view.world->AddComponent<MultyController>();
    controller->_cameraController = view.cameraController;
    controller->_planetController = view.planets;
    controller->_backgroundController = view.background;
    // Read from the player's cycle at this moment, so cycleTimeData must be set before BuildVersus
    // is called.
    controller->_gameCycleTimeController = w.cycle->cycleTimeData;
    controller->_gameScene = w.scene;
    controller->_runtimeAnimatorStorage = w.animators;
    controller->_multyPatternController = pattern;
    controller->_multyUIController = ui;
    controller->_multyPlayer = view.player;
    // The second player reports to this controller, not to the solo cycle. Both live in the same
    // world object, so the captured pointer stays good as long as the player does.
    view.player->OnActionEndListener.Add([controller] { controller->OnActionEnd(); });
    view.player->OnFlyDownStartListener.Add([controller] { controller->SetPlayerZoomIn(); });

    // With its pivot at the top left, kViewPosition is the picture's corner and not its centre,
    // unlike the frame behind it.
    RawImage* image = ui::Rect(viewCanvas, "MultyView", ui::kTopLeft, {0, 1}, kViewPosition, kViewSize)
                          ->gameObject()
                          ->AddComponent<RawImage>(target);
    (void)image;
    // Adds the second world's animators (three planets, the character, its trail and the strike)
    // to the shared list. If the controllers object has no AnimatorController the step is skipped.
    if (auto* anim = w.controllers->GetComponent<AnimatorController>())
        for (Animator* a : view.objectAnimators) anim->objectAnimatorList.emplace_back(a);
    view.world->SetActive(false);  // woken by the first START
    return controller;
}

}  // namespace

// Needs the player's world, the home parts, the canvas and the controllers object already built,
// since it reads through these pointers at once. The struct itself may go away after the call, but
// the objects it points to must live on, as the listeners keep using them.
VersusParts BuildVersus(const VersusWiring& w) {
    VersusParts v;
    auto* network = w.controllers->AddComponent<NetworkController>();
    v.network = network;

    // The view's interface: the frame with the opponent's name over the picture, his pattern and
    // timer under it. Hidden until a versus game starts.
    GameObject* viewCanvas = ui::Stretch(w.canvas, "MultyCanvas")->gameObject();
    // ImageAt places by the centre, so half the view's size is added: (24 + 180, -430 - 320) =
    // (204, -750). The extra 12 units leave a border of 6 on each side. It is made before the
    // picture so that it lies under it.
    ui::ImageAt(viewCanvas, "Frame", ui::Art("UI", "WhiteSquare"), ui::kTopLeft,
                {kViewPosition.x + kViewSize.x * 0.5f, kViewPosition.y - kViewSize.y * 0.5f},
                {kViewSize.x + 12, kViewSize.y + 12}, Color(0.62f, 0.58f, 0.95f, 0.85f));
    // Starts 12 units below the picture, at y -1082, and is 90 high. The timer takes the top and
    // the pattern row the lower 60, so they do not overlap.
    GameObject* gaugeCanvas = ui::Rect(viewCanvas, "MultyGaugeCanvas", ui::kTopLeft, {0, 1},
                                       {kViewPosition.x, kViewPosition.y - kViewSize.y - 12}, {kViewSize.x, 90})
                                  ->gameObject();
    Image* timer =
        ui::ImageAt(gaugeCanvas, "TimeFill", ui::Art("UI", "ProgressFill"), ui::kTop, {0, -12}, {kViewSize.x, 22});
    // A filled image is cut off along its width as the fill amount drops, where resizing it would
    // squeeze the art.
    timer->type = Image::Type::Filled;
    timer->fillMethod = Image::FillMethod::Horizontal;
    RectTransform* row = ui::Rect(gaugeCanvas, "PatternRow", ui::kBottomLeft, {0, 0}, {0, 0}, {kViewSize.x, 60});
    row->gameObject()->AddComponent<RectMask2D>();
    // The gauge lays its images 300 apart; a fifth of that fits five buttons in the row.
    RectTransform* gaugeRect =
        ui::Rect(row->gameObject(), "MultyPatternGauge", {0, 0.5f}, {0, 0.5f}, {30, 0}, {300, 300});
    // At this scale the step of 300 becomes 60 and a block of 240 becomes 48, so five buttons take
    // 5 x 60 = 300 of the row's 360.
    gaugeRect->transform().localScale = Vec3(0.2f, 0.2f, 1);
    RectTransform* block = ui::Rect(gaugeRect->gameObject(), "Pattern", ui::kCenter, {0, 0}, {240, 240});
    ui::AddImage(block, ui::Art("Game", "BlockRed"));
    // Only the base object for the gauge's images, so it is not shown itself.
    block->gameObject()->SetActive(false);
    auto* gauge = gaugeRect->gameObject()->AddComponent<MultyPatternGauge>();
    gauge->_patternBaseImageObject = block->gameObject();
    gauge->_patternRedSprite = ui::Art("Game", "BlockRed");
    gauge->_patternBlueSprite = ui::Art("Game", "BlockBlue");

    auto* pattern = gaugeCanvas->AddComponent<MultyPatternController>();
    pattern->_patternGauge = gauge;
    pattern->_gameScene = w.scene;
    pattern->_timeImage = timer;
    // Gauge and pattern controller point at each other, so the second link can be set only once
    // both exist.
    gauge->_patternController = pattern;

    GameObject* count = ui::Rect(viewCanvas, "MultyBreakScorePanel", ui::kTopLeft, {0, 1},
                                 {kViewPosition.x, kViewPosition.y - kViewSize.y * 0.35f}, {kViewSize.x, 120})
                            ->gameObject();
    Text* score = ui::AddText(count, "ScoreText", "0", ui::kCenter, {0, 0}, {kViewSize.x, 110}, Style(70, ui::kGold));
    auto* breakScore = count->AddComponent<BreakScorePanel>();
    breakScore->isOwn = false;
    breakScore->_scoreText = score;
    count->SetActive(false);
    auto* uiController = viewCanvas->AddComponent<MultyUIController>();
    uiController->_breakScorePanel = breakScore;

    // The picture is added to viewCanvas in here. Children added later are drawn over it, which is
    // why the notices and the name are built after this call.
    v.view = BuildView(w, viewCanvas, pattern, uiController);
    // The notices sit on the picture: a line at its foot while the link is taken up again, and
    // across its middle once the opponent has left.
    const Vec2 centre{kViewPosition.x + kViewSize.x * 0.5f, kViewPosition.y - kViewSize.y * 0.5f};
    ui::TextStyle notice = Style(36);
    // Centred 40 above the picture's foot, at y -1030, so its 60 units of height (-1000 to -1060)
    // stay inside the picture, which ends at -1070.
    auto* reconnecting =
        ui::AddLocalText(viewCanvas, "ReconnectingText", "13320", ui::kTopLeft,
                         {centre.x, kViewPosition.y - kViewSize.y + 40}, {kViewSize.x - 20, 60}, notice);
    ui::ShrinkToFit(reconnecting, 18);
    reconnecting->gameObject()->SetActive(false);
    // The text is a child of the plate, so switching the plate on or off takes the text with it.
    GameObject* leftPlate = ui::ImageAt(viewCanvas, "OpponentLeftText", ui::Art("UI", "WhiteSquare"), ui::kTopLeft,
                                        centre, {kViewSize.x, 150}, Color(0.05f, 0.04f, 0.14f, 0.75f))
                                ->gameObject();
    notice.size = 40;
    Text* left = ui::AddLocalText(leftPlate, "Text", "13321", ui::kCenter, {0, 0}, {kViewSize.x - 24, 140}, notice);
    ui::ShrinkToFit(left, 18);
    leftPlate->SetActive(false);
    ui::TextStyle nameStyle = Style(34);
    Text* name = ui::AddText(viewCanvas, "MultyNameText", "", ui::kTopLeft, {centre.x, kViewPosition.y - 30},
                             {kViewSize.x - 20, 50}, nameStyle);
    ui::ShrinkToFit(name, 18);
    v.view->_nickNameText = name;
    // It was made before the picture and would otherwise be hidden behind it.
    count->transform().SetAsLastSibling();  // the opponent's points count over his picture
    v.view->_reconnectingText = reconnecting->gameObject();
    v.view->_opponentLeftText = leftPlate;
    v.view->_multyCanvas = viewCanvas;
    v.view->_gaugeCanvas = gaugeCanvas;
    // Set late because BuildView needs the pattern controller first, and the view exists only
    // after it returns.
    pattern->_multyController = v.view;
    // Hides the interface only. The second world is not under this canvas, so BuildView switches
    // it off separately.
    viewCanvas->SetActive(false);

    v.linkPanel = BuildLinkPanel(w.canvas, network);
    v.result = BuildResultPanel(w.canvas, network);

    network->_gameScene = w.scene;
    network->_gameShowController = w.cycle;
    network->_gameController = w.round;
    // These are the player's own planets; the opponent's belong to the view's controller.
    network->_planetController = w.world->planets;
    network->_multyPattern = gauge;
    network->_multyPatternController = pattern;
    network->_multyController = v.view;
    network->_multyLinkPanel = v.linkPanel;

    // The listeners outlive this call, so they capture copies of the pointers and not `w` or `v`,
    // which may be gone by the time they run.
    GameScene* scene = w.scene;
    MultyLinkPanel* link = v.linkPanel;
    w.home->versusButton->onClick.Add([scene, link, network] {
        scene->PlayUIButtonSound();
        // The panel is switched on before connecting starts, so it is already active for whatever
        // the connection reports.
        link->gameObject()->SetActive(true);
        network->TryConnectMasterServer();
    });
    MultyGameOverPanel* result = v.result;
    MultyController* view = v.view;
    GameShowController* cycle = w.cycle;
    GameController* round = w.round;
    // Score and planet count are read when the event fires, not now, so the result shows their
    // values at game over. The opponent's side is taken from the view.
    cycle->OnVersusGameOverListener.Add([result, view, cycle, round] {
        result->ShowVersusResult(round->totalScore, cycle->breakedPlanetCount, *view);
    });
    return v;
}

}  // namespace ob
