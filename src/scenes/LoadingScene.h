// The loading scene's controller: fixes the frame rate, sizes the camera, creates the long-lived
// services in their order, checks the network, starts the rewarded-video service, asks a
// first-time player for a nickname and loads the game scene in the background. The loading bar
// runs against a time budget that grows as each step finishes; when it is full the loading
// character plays its end animation and the game scene is switched in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace ob {

class Animator;
class Button;
class GameObject;
class InputField;
class Slider;
class Text;

class LoadingScene : public Component {
public:
    Slider* slider = nullptr;
    Animator* _characterAnimator = nullptr;
    float _loadingTime = 4;
    float _limitTime = 1;
    GameObject* _nicknameInputPanel = nullptr;
    InputField* _nicknameInput = nullptr;
    Button* _nicknameOKButton = nullptr;
    Text* _nickNameCheckText = nullptr;
    Color _errorColor{0.93333334f, 0.3647059f, 0.32156864f, 1};
    GameObject* _versionCheckPanel = nullptr;
    // Shows why the game cannot start (a damaged table), on the notice panel.
    Text* _noticeText = nullptr;
    // The "loading" label over the bar, hidden when the start-up stops.
    GameObject* _loadingLabel = nullptr;
    // Settings: the always-reachable address of the connection check, and the ad service's id.
    std::string networkCheckAddress;
    std::string adGameId;
    // Resource paths of the pictures the first screen after loading draws: decoded ahead, while
    // the bar fills, so that screen's first frame does not decode them all at once.
    std::vector<std::string> firstScreenPictures;
    // The connection check's result, for the start-up's log and tests (set once it reported).
    std::function<void(bool)> onConnectionChecked;

    void OnNickNameValueChange(InputField* inputField);
    void OnTouchNicknameOKButton(InputField* inputField);
    void OnTouchCancelButton();

    // Reads the tables that the services after the data controller need; a defect throws
    // TableError. Run before any service is made, so a defect stops the start-up before any
    // save file is written.
    static void CheckTables();

    float dt() const { return _dt; }
    float limitTime() const { return _limitTime; }
    bool nameAllow() const { return _nameAllow; }
    bool sceneLoadStarted() const { return _sceneLoad; }
    // Empty unless the game's data could not be loaded; the start-up then stops here.
    const std::string& startupError() const { return _startupError; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine ConnectionCheck(std::function<void(bool)> done);
    Routine AdsInit();
    Routine SceneLoad();
    Routine EndWait();
    void EndStep();

    float _dt = 0;
    bool _sceneLoad = false;
    AsyncOperationHandle _async;
    bool _nameAllow = false;
    std::string _startupError;
};

}  // namespace ob
