// The panel shown while a versus opponent is being found: the player's own name and character,
// a status line with dots and a sliding pattern strip, then the opponent's name and character,
// the count-down 3-2-1-0 and "GAME START", after which it sends START with the player's stage.
// It gives up after 30 s of object time without an opponent, and shows a scrolling debug log
// of the connection (lines queued by AddDebugLog, appended once per frame).
#pragma once

#include <deque>
#include <string>

#include "frame/BackClosePanel.h"
#include "platform/render/Sprite.h"

namespace ob {

class Button;
class CustomScrollView;
class GameObject;
class Image;
class NetworkController;
class RectTransform;
class SpriteStorage;
class Text;

// The icon of the character with that number in `storage` (pictures named after the character's
// key, or the key followed by "Icon"); null when there is none.
SpritePtr CharacterIconForNumber(const SpriteStorage* storage, const std::string& number);

enum class MatchingState { Finding = 0, Find = 1, Countdown = 2, GameStart = 3, Fail = 4, None = 5 };

class MultyLinkPanel : public BackClosePanel {
public:
    static constexpr float kGiveUpSeconds = 30;
    static constexpr float kCountDownStart = 3.4f;

    // Scene wiring.
    Ref<Button> _backButton;
    Ref<Text> _playerIdText;
    Ref<Image> _playerCharImage;
    Ref<Text> _otherIdText;
    Ref<Image> _otherCharImage;
    Ref<GameObject> _loadingTextImage;
    Ref<Text> _matchingText;
    Ref<Image> _matchingImageBar;
    Ref<Text> _matchingCountText;
    Ref<RectTransform> _patternImageRT1;
    Ref<RectTransform> _patternImageRT2;
    Ref<SpriteStorage> _charIconStorage;
    SpritePtr _blackCharacterSprite, _loadingBarSprite, _loadingBarRedSprite;
    Ref<Text> _linkDebugText;
    Ref<CustomScrollView> _debugScrollView;
    Ref<NetworkController> _networkController;

    std::deque<std::string> debugQueue;

    void OnExitLinkPanel();
    void SetMatchedPlayerInfo(const std::string& name, const std::string& charName);
    void MatchComplete();
    void AddDebugLog(const std::string& message);

    MatchingState state() const { return _state; }
    float countDown() const { return _countDown; }

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override {}

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ShowPlayer();
    void ResetPanel();
    void FailMatching();
    void MoveStrip(float dt);
    void UpdateStatusLine(float dt);
    SpritePtr IconForCharacterNumber(const std::string& number) const;
    void SetStatus(const std::string& text);
    void Hide();

    int _dotCount = 0;
    float _dt = 0;
    float _speed = 350;
    float _disconnectDt = 0;
    float _countDown = kCountDownStart;
    MatchingState _state = MatchingState::Finding;
    Ref<RectTransform> _leader;  // the strip picture in front (_patternImageArray[0])
};

}  // namespace ob
