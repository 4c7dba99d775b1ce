// The loading scene: the camera and a starry backdrop, the loading character waving above the
// loading bar, the nickname panel of a first start, the hidden notice panel, the controller
// (LoadingScene) with its settings, and the two analytics reporters that live on from here.
#include <exception>
#include <string>

#include "data/DataController.h"
#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/SaveFailureNotice.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/LoadingScene.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiAnimations.h"
#include "scenes/UiKit.h"
#include "services/AnalyticsReporter.h"
#include "services/AppEventsReporter.h"

namespace ob {

namespace {

// The label comes back through the reference because the controller hides it, apart from the bar,
// when the start-up stops. The fill area sits 10 units inside the frame on each side: 800 by 50
// within 820 by 70.
Slider* BuildLoadingBar(GameObject* canvas, GameObject*& label) {
    RectTransform* bar = ui::Rect(canvas, "LoadingBar", ui::kBottom, {0, 300}, {820, 70});
    ui::AddImage(bar, ui::Art("UI", "LoadingBarFrame"));
    RectTransform* area = ui::Stretch(bar->gameObject(), "FillArea");
    area->Stretch(10, 10, 10, 10);
    RectTransform* fill = ui::Stretch(area->gameObject(), "Fill");
    ui::AddImage(fill, ui::Art("UI", "LoadingBarFill"));
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    // The bar shows progress and takes no input: it is not interactable, so a touch cannot move
    // it, and without a transition it is not tinted like a disabled control.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;
    slider->SetValueWithoutNotify(0);
    ui::TextStyle loading;
    loading.size = 48;
    label = ui::AddLocalText(canvas, "LoadingText", "13123", ui::kBottom, {0, 390}, {700, 80}, loading)->gameObject();
    return slider;
}

// Carries the parts of the nickname panel that BuildLoadingScene hands to the controller.
struct NicknameParts {
    GameObject* panel = nullptr;
    InputField* input = nullptr;
    Button* ok = nullptr;
    Text* check = nullptr;
};

NicknameParts BuildNicknamePanel(GameObject* canvas) {
    NicknameParts n;
    n.panel = ui::Stretch(canvas, "NicknamePanel")->gameObject();
    ui::Dim(n.panel);
    SpritePtr frame = ui::Art("UI", "Panel");
    // The border is set just where the picture brings none, so one that it has is kept. Sliced
    // drawing then leaves the corners unstretched while the middle fills the 900 by 860 box.
    if (frame && frame->border.IsZero()) frame->border = SpriteBorder{72, 72, 72, 72};
    Image* box = ui::ImageAt(n.panel, "Frame", frame, ui::kCenter, {0, 40}, {900, 860});
    box->type = Image::Type::Sliced;
    ui::ImageAt(n.panel, "Ribbon", ui::Art("UI", "Ribbon"), ui::kCenter, {0, 470}, {760, 196});
    ui::TextStyle title;
    title.size = 66;
    ui::AddLocalText(n.panel, "Title", "13117", ui::kCenter, {0, 484}, {620, 110}, title);
    ui::TextStyle prompt;
    prompt.size = 48;
    prompt.color = ui::kInk;
    prompt.shadow = false;
    ui::AddLocalText(n.panel, "Prompt", "13118", ui::kCenter, {0, 290}, {780, 90}, prompt);

    RectTransform* field = ui::Rect(n.panel, "NicknameInput", ui::kCenter, {0, 160}, {740, 130});
    ui::AddImage(field, ui::Art("UI", "NameTag"), Color::White(), true);
    ui::TextStyle typed;
    typed.size = 56;
    typed.color = ui::kCream;
    typed.shadow = false;
    Text* text = ui::AddText(field->gameObject(), "Text", "", ui::kCenter, {0, 0}, {660, 100}, typed);
    // Changed after the typed text has been made, so the faded white goes to the placeholder
    // alone, which keeps the size and place of the text it stands in for.
    typed.color = Color(1, 1, 1, 0.45f);
    Text* placeholder = ui::AddText(field->gameObject(), "Placeholder", "", ui::kCenter, {0, 0}, {660, 100}, typed);
    ui::ShrinkToFit(text, 24);  // the widest name the rule allows (16 wide letters) stays in the field
    placeholder->text = "...";
    n.input = field->gameObject()->AddComponent<InputField>();
    n.input->textComponent = text;
    n.input->placeholder = placeholder;
    // Kept equal to the 16 letters that the shrinking text above is meant to fit; a higher limit
    // here would need that fit checked again.
    n.input->characterLimit = 16;
    n.input->caretColor = ui::kCream;

    ui::TextStyle check;
    check.size = 40;
    check.color = ui::kInk;
    check.shadow = false;
    // Empty until the first edit, when OnNickNameValueChange writes the rule's answer here, in
    // green or in the error colour.
    n.check = ui::AddText(n.panel, "CheckText", "", ui::kCenter, {0, 40}, {800, 70}, check);
    ui::TextStyle note;
    note.size = 36;
    note.color = Color(0.12f, 0.13f, 0.26f, 0.7f);
    note.shadow = false;
    ui::AddLocalText(n.panel, "Note", "13120", ui::kCenter, {0, -50}, {800, 60}, note);
    n.ok = ui::AddButton(n.panel, "OKButton", "ButtonGreen", ui::kCenter, {0, -220}, {480, 170}, "13013");
    // Matches the controller's _nameAllow, which starts false: the button comes on with the first
    // edit that passes the rule.
    n.ok->SetInteractable(false);
    // OnTouchCancelButton shows the panel when the saved nickname is empty, so a returning player
    // does not see it.
    n.panel->SetActive(false);
    return n;
}

// Builds the panel that LoadingScene::Awake shows when the game's data cannot be loaded. The
// message starts as a translated text, and Awake replaces it with the error's own words.
GameObject* BuildNoticePanel(GameObject* canvas, Text*& messageText) {
    GameObject* panel = ui::Stretch(canvas, "NoticePanel")->gameObject();
    ui::Dim(panel);
    SpritePtr frame = ui::Art("UI", "Panel");
    Image* box = ui::ImageAt(panel, "Frame", frame, ui::kCenter, {0, 0}, {820, 460});
    box->type = Image::Type::Sliced;
    ui::TextStyle message;
    message.size = 48;
    message.color = ui::kInk;
    message.shadow = false;
    messageText = ui::AddLocalText(panel, "Message", "13124", ui::kCenter, {0, 0}, {740, 300}, message);
    // The error text is not known here and can be long, so it wraps within the 740-unit width
    // instead of running out of the frame.
    messageText->horizontalOverflow = HorizontalWrapMode::Wrap;
    panel->SetActive(false);
    return panel;
}

// The notice of a failed save: its own canvas over every scene's, kept across scene loads.
void BuildSaveFailureNotice() {
    GameObject* root = GameObject::Create("SaveFailureNotice");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    SpritePtr frame = ui::Art("UI", "Panel");
    Image* box = ui::ImageAt(root, "Panel", frame, ui::kTop, {0, -260}, {940, 230});
    box->type = Image::Type::Sliced;
    // The box and its text let touches through, so the notice does not block the controls of the
    // scene under it.
    box->raycastTarget = false;
    ui::TextStyle style;
    style.size = 44;
    style.color = ui::kInk;
    style.shadow = false;
    CustomText* text = ui::AddLocalText(box->gameObject(), "Message", "13220", ui::kCenter, {0, 0}, {860, 190}, style);
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->raycastTarget = false;
    // The box is switched off, not the root, so the SaveFailureNotice on the root stays active and
    // can turn its panel on.
    box->gameObject()->SetActive(false);
    auto* notice = root->AddComponent<SaveFailureNotice>();
    notice->panel = box->gameObject();
    notice->messageText = text;
}

}  // namespace

// The order matters. The texts are read first, for the labels to be translated; the camera,
// pictures and canvas follow; the controller comes after them because it is handed pointers to
// those parts, and it stays off until its fields and handlers are set.
void BuildLoadingScene(Scene&, const SceneSettings& settings) {
    // The controller makes the services in their order when it wakes, after this builder; the
    // first two are made here already, in the same order, so the texts below can be translated.
    try {
        // Run before DataController is made, as in Awake, so a defect throws while the save files
        // are still untouched. The scene is built all the same, which gives the controller a panel
        // to show the message on.
        LoadingScene::CheckTables();
        DataController::Instance();
        LocalizeController::Instance()->ReadLocalizeData();
    } catch (const std::exception&) {
        // A damaged table: the controller meets the same defect and shows its message.
    }

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().localPosition = Vec3(0, 0, -10);
    // No size is set here: LoadingScene::Awake gets the camera through Camera::main() and fits its
    // orthographic size to the screen's height.
    auto* camera = camObject->AddComponent<Camera>();
    camera->backgroundColor = Color::FromBytes(14, 12, 40);

    GameObject* backdrop = GameObject::Create("Background");
    backdrop->transform().localScale = Vec3(1.06f, 1.06f, 1);
    // Order -100 puts the backdrop behind the character, which is drawn at 10.
    backdrop->AddComponent<SpriteRenderer>(ui::Art("Background", "HomeBackground"))->sortingOrder = -100;

    GameObject* character = GameObject::Create("LoadingCharacter");
    character->transform().localPosition = Vec3(0, -0.2f, 0);
    character->transform().localScale = Vec3(1.3f, 1.3f, 1);
    character->AddComponent<SpriteRenderer>()->sortingOrder = 10;
    // LoadingScene::EndStep plays the state "LoadingEnd" on this animator, so the animation set
    // made here needs a state of that name.
    auto* characterAnimator = character->AddComponent<Animator>(UiAnimations::LoadingCharacter());

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    RectTransform* logo = ui::Rect(canvas, "Logo", ui::kTop, {0, -300}, {900, 400});
    ui::AddImage(logo, ui::Art("UI", "TitleLogo"));
    GameObject* loadingLabel = nullptr;
    Slider* bar = BuildLoadingBar(canvas, loadingLabel);
    NicknameParts nickname = BuildNicknamePanel(canvas);
    Text* noticeText = nullptr;
    GameObject* notice = BuildNoticePanel(canvas, noticeText);

    // The controller starts its work when it wakes, so it is set up while its object is off.
    GameObject* controllerObject = GameObject::Create("LoadingController");
    controllerObject->SetActive(false);
    auto* loading = controllerObject->AddComponent<LoadingScene>();
    loading->slider = bar;
    loading->_characterAnimator = characterAnimator;
    loading->_nicknameInputPanel = nickname.panel;
    loading->_nicknameInput = nickname.input;
    loading->_nicknameOKButton = nickname.ok;
    loading->_nickNameCheckText = nickname.check;
    // One panel serves two paths: Awake turns it on for a start-up error, and OnTouchCancelButton
    // turns it off when a normal start goes on.
    loading->_versionCheckPanel = notice;
    loading->_noticeText = noticeText;
    loading->_loadingLabel = loadingLabel;
    // An empty address makes ConnectionCheck report no connection without a request; loading goes
    // on either way.
    loading->networkCheckAddress = settings.networkCheckAddress;
    loading->adGameId = settings.adGameId;
    // What the home screen draws on its first frame, decoded while the bar fills. A picture left
    // out still draws: it is decoded in the frame that first needs it.
    loading->firstScreenPictures = {"Sprites/Background/SpaceBackground",
                                    "Sprites/Background/StarTileBig",
                                    "Sprites/Background/StarTileSmall",
                                    "Sprites/Home/HomePlanet",
                                    "Sprites/Effects/TrailIdle",
                                    "Sprites/UI/NameTag",
                                    "Sprites/UI/ButtonBlue",
                                    "Sprites/UI/ButtonRound",
                                    "Sprites/Icons/Gold",
                                    "Sprites/Icons/Versus",
                                    "Sprites/Icons/Play",
                                    "Sprites/Icons/Collection",
                                    "Sprites/Icons/Deco",
                                    "Sprites/Game/StageLine",
                                    "Sprites/Game/StageNormal",
                                    "Sprites/Game/StageCurrent"};
    InputField* field = nickname.input;
    // The text passed by the event is ignored: the handler reads the field itself, so typing and
    // the OK button go through the same check.
    field->onValueChanged.Add([loading, field](const std::string&) { loading->OnNickNameValueChange(field); });
    nickname.ok->onClick.Add([loading, field] { loading->OnTouchNicknameOKButton(field); });
    // What Awake and Start read has to be set above this line; firstScreenPictures, for one, is
    // walked once, in Start.
    controllerObject->SetActive(true);
    BuildSaveFailureNotice();
    // Reporters keep their objects across scene loads (their own wake-up does that).
    GameObject::Create("AnalyticsReporter")->AddComponent<AnalyticsReporter>();
    GameObject::Create("AppEventsReporter")->AddComponent<AppEventsReporter>();
}

}  // namespace ob
