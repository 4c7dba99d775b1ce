/*
 * Runs the match-making panel as a small state machine that Update advances with object time.
 * Finding lasts until NetworkController reports an opponent through SetMatchedPlayerInfo and
 * MatchComplete; the panel then passes through Find, Countdown and GameStart to None. A search
 * that takes too long goes to Fail instead, and from there to a hidden panel reset to Finding. The
 * timed states share the one timer _dt, so entering one sets it back to zero.
 */
#include "versus/MultyLinkPanel.h"

#include <cmath>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomScrollView.h"
#include "frame/SpriteStorage.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "solo/GameScene.h"
#include "versus/NetworkController.h"
#include "versus/VersusEvents.h"

namespace ob {

namespace {

// Indexed by _dotCount, which wraps after 3: one dot, two, three, then none.
constexpr const char* kStatusTexts[] = {"Looking for opponents.", "Looking for opponents..", "Looking for opponents...",
                                        "Looking for opponents"};

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
template <class T>
void Show(T* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// A Ref to a GameObject ends in the plain overload above, because a non-template match is
// preferred; a Ref to a component switches the object that carries it. An unset Ref is ignored.
template <class T>
void Show(const Ref<T>& ref, bool on) {
    Show(ref.get(), on);
}
void SizeOf(Image* image, Vec2 size) {
    if (!image) return;
    if (auto* rect = image->gameObject()->GetComponent<RectTransform>()) rect->SetSizeDelta(size);
}

}  // namespace

// Joins the back-key stack each time the panel is enabled, so that the key can reach
// GetCloseInput.
void MultyLinkPanel::OnEnable() { BackClosableStack::Current().PushBackCloseStack(this, false); }

void MultyLinkPanel::Start() {
    ShowPlayer();
    ResetPanel();
    AddDebugLog("MATCHING START");
}

void MultyLinkPanel::ShowPlayer() {
    const PlayerData& player = DataController::Instance()->playerData;
    if (_playerIdText) _playerIdText->SetText(player.nickName);
    if (_playerCharImage) {
        _playerCharImage->sprite = IconForCharacterNumber(player.currentCharacterNumber);
        SizeOf(_playerCharImage, {336, 336});
    }
}

// Turns the number into the character's key, then tries the picture named by the key and, failing
// that, by the key plus "Icon". An unknown number or an absent storage gives null, which the
// caller must handle.
SpritePtr CharacterIconForNumber(const SpriteStorage* storage, const std::string& number) {
    const CharacterData* character = DataController::Instance()->GetCharacterDataForKey(number);
    if (!character || !storage) return nullptr;
    if (SpritePtr icon = storage->GetSpriteForKey(character->key)) return icon;
    return storage->GetSpriteForKey(character->key + "Icon");
}

// Falls back to the black picture, so a character number without an icon still shows something.
SpritePtr MultyLinkPanel::IconForCharacterNumber(const std::string& number) const {
    SpritePtr icon = CharacterIconForNumber(_charIconStorage, number);
    return icon ? icon : _blackCharacterSprite;
}

// Used by Start and after an exit or a failure, so the next search begins at Finding with both
// timers at zero and a full count-down. The player's own name and picture are not touched;
// ShowPlayer sets those.
void MultyLinkPanel::ResetPanel() {
    _dotCount = 0;
    _dt = 0;
    _state = MatchingState::Finding;
    _disconnectDt = 0;
    _countDown = kCountDownStart;
    if (_debugScrollView) _debugScrollView->ResetScroll();
    if (_linkDebugText) _linkDebugText->SetText("링크 디버깅 로그\n");
    if (_otherCharImage) {
        // The black picture has its own size; SetMatchedPlayerInfo changes both picture and size
        // when the opponent is known.
        _otherCharImage->sprite = _blackCharacterSprite;
        SizeOf(_otherCharImage, {146, 232});
    }
    if (_otherIdText) _otherIdText->SetText("");
    if (_backButton) _backButton->SetInteractable(true);
    if (_matchingImageBar) {
        _matchingImageBar->sprite = _loadingBarSprite;
        _matchingImageBar->gameObject()->SetActive(true);
    }
    if (_matchingText) {
        _matchingText->gameObject()->SetActive(true);
        _matchingText->SetText(kStatusTexts[0]);
    }
    Show(_matchingCountText, false);
    Show(_patternImageRT1, true);
    Show(_patternImageRT2, true);
    Show(_loadingTextImage, true);
    _leader = _patternImageRT1;
}

void MultyLinkPanel::AddDebugLog(const std::string& message) { debugQueue.push_back(message); }

void MultyLinkPanel::SetStatus(const std::string& text) {
    if (_matchingText) _matchingText->SetText(text);
}

void MultyLinkPanel::Hide() { gameObject()->SetActive(false); }

// The room is left before the connection is closed, while the server can still be told.
void MultyLinkPanel::OnExitLinkPanel() {
    if (_networkController) {
        _networkController->LeftRoom();
        _networkController->DisconnectToServer();
    }
    Hide();
    ResetPanel();
}

bool MultyLinkPanel::GetCloseInput() {
    // The back key leaves only while finding, like the back button.
    if (_state != MatchingState::Finding) return false;
    OnExitLinkPanel();
    return true;
}

bool MultyLinkPanel::IsOpened() { return gameObject()->activeInHierarchy(); }

void MultyLinkPanel::SetMatchedPlayerInfo(const std::string& name, const std::string& charName) {
    _dt = 0;
    AddDebugLog("FIND : " + name);
    if (_otherIdText) _otherIdText->SetText(name);
    if (_otherCharImage) {
        _otherCharImage->sprite = IconForCharacterNumber(charName);
        SizeOf(_otherCharImage, {336, 336});
    }
}

// Leaving Finding stops the 30 s give-up timer. From here the player can't back out: the button is
// disabled and GetCloseInput refuses in this state and the following ones.
void MultyLinkPanel::MatchComplete() {
    SetStatus("Matching Completed");
    _state = MatchingState::Find;
    _dt = 0;
    Show(_patternImageRT1, false);
    Show(_patternImageRT2, false);
    Show(_loadingTextImage, false);
    if (_backButton) _backButton->SetInteractable(false);
}

// Room and connection are given up at once, while the red bar and the text stay for the 1.5 s that
// Update counts in Fail.
void MultyLinkPanel::FailMatching() {
    _disconnectDt = 0;
    _dt = 0;
    _state = MatchingState::Fail;
    if (_matchingImageBar) _matchingImageBar->sprite = _loadingBarRedSprite;
    AddDebugLog("MATCHING FAIL");
    SetStatus("Matching failed");
    Show(_patternImageRT1, false);
    Show(_patternImageRT2, false);
    if (_networkController) {
        _networkController->LeftRoom();
        _networkController->DisconnectToServer();
    }
    if (_backButton) _backButton->SetInteractable(false);
}

// Moves the leading picture right and places the other behind it, by 662 when _patternImageRT1
// leads and by 613 when _patternImageRT2 does. Example: when the first reaches 1000, the second
// stands at 338 and takes the lead; on the next step the first jumps to about 338 - 613 = -275 and
// comes in again from the left.
void MultyLinkPanel::MoveStrip(float dt) {
    if (!_patternImageRT1 || !_patternImageRT2 || !_leader) return;
    RectTransform* other = _leader == _patternImageRT1 ? _patternImageRT2 : _patternImageRT1;
    Vec2 p = _leader->anchoredPosition();
    p.x += _speed * dt;
    _leader->SetAnchoredPosition(p);
    other->SetAnchoredPosition({p.x - (_leader == _patternImageRT1 ? 662.0f : 613.0f), p.y});
    if (p.x >= 1000) _leader = other;
}

void MultyLinkPanel::UpdateStatusLine(float dt) {
    // Time counts double here, so the text changes every half second.
    _dt += dt * 2;
    if (_dt < 1) return;
    _dt = 0;
    _dotCount = (_dotCount + 1) % 4;
    SetStatus(kStatusTexts[_dotCount]);
}

// After a match the states last 1 s, 3.4 s and 1 s, so START goes out about 5.4 s after
// MatchComplete.
void MultyLinkPanel::Update() {
    const float dt = TimeController::Instance()->ObjectDeltaTime();
    switch (_state) {
        case MatchingState::Finding:
            MoveStrip(dt);
            UpdateStatusLine(dt);
            _disconnectDt += dt;
            if (_disconnectDt >= kGiveUpSeconds) FailMatching();
            break;
        case MatchingState::Fail:
            _dt += dt;
            if (_dt >= 1.5f) {
                Hide();
                ResetPanel();
            }
            break;
        case MatchingState::Find:
            _dt += dt;
            if (_dt >= 1) {
                Show(_matchingCountText, true);
                Show(_matchingImageBar, false);
                Show(_matchingText, false);
                _dt = 0;
                _state = MatchingState::Countdown;
            }
            break;
        case MatchingState::Countdown:
            // Rounding down from 3.4 shows 3 for 0.4 s, then 2, 1 and 0 for one second each.
            _countDown -= dt;
            if (_countDown > 0) {
                if (_matchingCountText)
                    _matchingCountText->SetText(std::to_string(static_cast<int>(std::floor(_countDown))));
            } else {
                if (_matchingCountText) _matchingCountText->SetText("GAME START");
                _countDown = kCountDownStart;
                _dt = 0;
                _state = MatchingState::GameStart;
            }
            break;
        case MatchingState::GameStart:
            _dt += dt;
            if (_dt >= 1) {
                // The panel only sends START; the game begins when NetworkController::OnEvent
                // handles it, so it is addressed to All, this client included. State None keeps it
                // from being sent again.
                Hide();
                _state = MatchingState::None;
                if (_networkController)
                    _networkController->SendEventCode(EventCode::START,
                                                      versus::StartContent(DataController::Instance()->StageNumber()),
                                                      Receivers::All, true);
            }
            break;
        case MatchingState::None: break;
    }
    // Queued lines join the log once per frame.
    if (_linkDebugText && !debugQueue.empty()) {
        // The waiting lines are gathered into one string, so a burst of them costs a single text
        // change.
        std::string text = _linkDebugText->text;
        while (!debugQueue.empty()) {
            text += "\n";
            text += debugQueue.front();
            debugQueue.pop_front();
        }
        _linkDebugText->SetText(std::move(text));
    } else if (!_linkDebugText) {
        // With no text to show them, the lines are dropped so that the queue can't grow without
        // end.
        debugQueue.clear();
    }
}

}  // namespace ob
