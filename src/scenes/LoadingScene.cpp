/*
 * Start-up runs against a time budget. Awake makes the services, and Start launches the connection
 * check, whose result is passed on but decides nothing: either way OnTouchCancelButton starts the
 * ad set-up, the nickname step and the background load. Each of these raises _limitTime, and
 * Update lets _dt, which the bar shows, run up to that limit. From 1, the steps add 1, 1 and 1.2,
 * giving 4.2 against a default _loadingTime of 4, so a missing step leaves the bar short. A full
 * bar leads through EndStep and EndWait to the scene switch.
 */
#include "scenes/LoadingScene.h"

#include <algorithm>

#include "data/DataController.h"
#include "frame/CustomText.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "frame/NicknameRule.h"
#include "frame/ResourceController.h"
#include "frame/SceneChanger.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/TextureDecoder.h"
#include "platform/services/WebRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "services/AdsManager.h"
#include "solo/CameraScaler.h"

namespace ob {

void LoadingScene::CheckTables() {
    // The tables of the services made after the data controller, read before it: the data
    // controller writes the save files once its own tables are read, and a defect found later
    // would stop a start-up that has rewritten them already.
    (void)LocalizeController::ReadTable();
    (void)QuestController::ReadTable();
}

void LoadingScene::Awake() {
    Engine& engine = Engine::Get();
    engine.app().targetFrameRate = 30;
    if (Camera* cam = Camera::main())
        cam->orthographicSize = CameraScaler::GetCameraSizeForHeight(static_cast<float>(engine.app().screenHeight));
    try {
        CheckTables();
        DataController::Create();
        LocalizeController::Create()->ReadLocalizeData();
        QuestController::Create();
        SceneChanger::Create();
    } catch (const std::exception& e) {
        // A defect in the shipped tables: say what and where, and go no further.
        _startupError = e.what();
        Log::Error("the game's data cannot be loaded: " + _startupError);
        if (_noticeText) {
            // The message is the defect itself, not the panel's usual text.
            if (auto* local = dynamic_cast<CustomText*>(_noticeText)) local->autoTranslation = false;
            _noticeText->SetText(_startupError);
        }
        if (_versionCheckPanel) _versionCheckPanel->SetActive(true);
        // Nothing is loading any more, and with the texts unread the label would show its code.
        if (_loadingLabel) _loadingLabel->SetActive(false);
        if (slider) slider->gameObject()->SetActive(false);
        // Switched off so that Start and Update do not run: they call services that may not have
        // been made before the throw.
        SetEnabled(false);
        return;
    }
}

// Routines run only on a component that is on, which it is from OnEnable, after Awake.
void LoadingScene::Start() {
    ResourceController* pictures = ResourceController::Instance();
    for (const std::string& path : firstScreenPictures) TextureDecoder::Prefetch(pictures->GetSpriteForKey(path));
    StartRoutine(ConnectionCheck([this](bool connected) {
        if (onConnectionChecked) onConnectionChecked(connected);
        OnTouchCancelButton();
    }));
}

// Calls done once, with true when the request ends without an error. With an empty address there
// is no request, and the first pass reports false without waiting a frame.
Routine LoadingScene::ConnectionCheck(std::function<void(bool)> done) {
    std::unique_ptr<WebRequest> request;
    if (!networkCheckAddress.empty()) request = WebRequest::Get(networkCheckAddress, 3.0);
    // Counted down with the raw frame delta: neither pause nor speed touches it.
    float left = 3.0f;
    for (;;) {
        // Tested before the countdown, so an answer that arrives in the frame where the time runs
        // out still counts.
        if (request && request->isDone()) {
            const std::string error = request->error();
            if (!error.empty()) Log::Info(error);
            done(error.empty());
            co_return;
        }
        if (!request || left <= 0) {
            done(false);
            co_return;
        }
        co_await Wait::NextFrame();
        left -= Engine::Get().clock().realDeltaTime();
    }
}

void LoadingScene::OnTouchCancelButton() {
    if (_versionCheckPanel) _versionCheckPanel->SetActive(false);
    AdsManager::Create(adGameId);
    StartRoutine(AdsInit());
    // A saved nickname counts as a finished step at once. Otherwise OnTouchNicknameOKButton adds
    // that second, and the bar waits for the player.
    if (DataController::Instance()->playerData.nickName.empty()) {
        if (_nicknameInputPanel) _nicknameInputPanel->SetActive(true);
    } else {
        _limitTime += 1;
    }
    StartRoutine(SceneLoad());
}

Routine LoadingScene::AdsInit() {
    AdsManager* ads = AdsManager::Instance();
    // IsReady is tested before each try, so a service that is ready costs no wait. Two failed
    // tries take two real seconds, and the budget is raised even then, so missing ads do not hold
    // up the bar.
    for (int i = 0; i < 2 && !ads->IsReady(); ++i) {
        ads->Initialize();
        co_await Wait::Seconds(TimeLine::Real, 1);
    }
    _limitTime += 1;
    Log::Info(std::string("Ads Init: ") + (ads->IsReady() ? "True" : "False"));
}

void LoadingScene::OnNickNameValueChange(InputField* inputField) {
    const std::string text = inputField ? inputField->text() : std::string();
    // The rule answers with a text code, empty for an accepted name. A null field is checked as an
    // empty name.
    const std::string failure = NicknameRule::Check(text);
    LocalizeController* texts = LocalizeController::Instance();
    if (failure.empty()) {
        _nameAllow = true;
        if (_nicknameOKButton) _nicknameOKButton->SetInteractable(true);
        if (_nickNameCheckText)
            _nickNameCheckText->SetText(
                Function::GetColorRichText(texts->GetText(NicknameRule::kAccepted), Color::Green()));
    } else {
        if (_nickNameCheckText)
            _nickNameCheckText->SetText(Function::GetColorRichText(texts->GetText(failure), _errorColor));
        _nameAllow = false;
        if (_nicknameOKButton) _nicknameOKButton->SetInteractable(false);
    }
}

void LoadingScene::OnTouchNicknameOKButton(InputField* inputField) {
    // Checked again so that _nameAllow speaks for the text stored below, not for an earlier edit.
    OnNickNameValueChange(inputField);
    if (!_nameAllow || !inputField) return;
    DataController* data = DataController::Instance();
    data->playerData.nickName = inputField->text();
    if (_nicknameInputPanel) _nicknameInputPanel->SetActive(false);
    data->SavePlayerData();
    _limitTime += 1;
}

Routine LoadingScene::SceneLoad() {
    _async = SceneChanger::Instance()->ChangeNextScene(LoadSceneMode::Single);
    // Held back so the game scene does not switch in as soon as it is loaded; EndWait lets it go.
    if (_async) _async->allowSceneActivation = false;
    co_await Wait::NextFrame();
    Log::Info("Scene Loaded");
    _limitTime += 1.2f;
}

void LoadingScene::Update() {
    // _dt stops once it reaches the limit, so the bar stands still until another step raises it.
    // At 1 of 4 the slider shows 0.25; a _loadingTime of 0 or less shows a full bar.
    if (_dt < _limitTime) _dt += TimeController::Instance()->UIDeltaTime();
    if (slider) slider->SetValue(std::clamp(_loadingTime > 0 ? _dt / _loadingTime : 1.0f, 0.0f, 1.0f));
    if (_dt >= _loadingTime) EndStep();
}

void LoadingScene::EndStep() {
    // Update calls this in each frame once the bar is full; the flag keeps the animation and
    // EndWait from starting twice.
    if (_sceneLoad) return;
    if (_characterAnimator) _characterAnimator->Play("LoadingEnd", 0, 0);
    _sceneLoad = true;
    StartRoutine(EndWait());
}

Routine LoadingScene::EndWait() {
    // Gives the end animation 0.4 seconds of global time, about 12 frames at 30 a second. While
    // GlobalDeltaTime is 0 the wait does not advance.
    for (float waited = 0; waited < 0.4f;) {
        co_await Wait::NextFrame();
        waited += TimeController::Instance()->GlobalDeltaTime();
    }
    if (_async) _async->allowSceneActivation = true;
}

}  // namespace ob
