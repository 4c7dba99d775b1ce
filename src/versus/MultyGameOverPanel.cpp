/*
 * Shows both sides of a finished versus game and marks the winner. ShowVersusResult opens the
 * panel, fills each side through SetPlayerScore and SetOtherScore, which also keep the numbers,
 * and then lets ShowWhoWin compare them. The close button leaves the match and reloads the scene.
 */
#include "versus/MultyGameOverPanel.h"

#include "data/DataController.h"
#include "frame/SceneChanger.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "versus/MultyController.h"
#include "versus/MultyLinkPanel.h"
#include "versus/NetworkController.h"
#include "versus/VersusEvents.h"

namespace ob {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Gives 1 when the own side wins, -1 when it loses and 0 for a draw. It reads the stored counts,
// so both sides must be set first.
int MultyGameOverPanel::IsPlayerWin() const {
    return versus::CompareResult(_playerBreakCount, _playerScore, _otherBreakCount, _otherScore);
}

void MultyGameOverPanel::SetSide(Text* name, Image* icon, Text* score, Text* planets, const std::string& nameText,
                                 const std::string& charName, int scoreValue, int breaks) {
    if (name) name->SetText(nameText);
    // A number without a picture leaves the icon as it was.
    if (icon && _characterIconStorage) {
        // The sides carry character numbers; the storage holds the pictures by key.
        if (SpritePtr sprite = CharacterIconForNumber(_characterIconStorage, charName)) icon->sprite = sprite;
    }
    if (score) score->SetText(std::to_string(scoreValue));
    if (planets) planets->SetText(std::to_string(breaks));
}

void MultyGameOverPanel::SetPlayerScore(const std::string& name, const std::string& charName, int score,
                                        int breakCount) {
    _playerScore = score;
    _playerBreakCount = breakCount;
    SetSide(_playerNameText, _playerIconImage, _playerScoreText, _playerPlanetText, name, charName, score, breakCount);
}

void MultyGameOverPanel::SetOtherScore(const std::string& name, const std::string& charName, int score,
                                       int breakCount) {
    _otherScore = score;
    _otherBreakCount = breakCount;
    SetSide(_otherNameText, _otherIconImage, _otherScoreText, _otherPlanetText, name, charName, score, breakCount);
}

// Sets all five marks each time, so none stays on from an earlier result. It relies on exactly 1,
// 0 or -1: any other value would switch every mark off.
void MultyGameOverPanel::ShowWhoWin() {
    const int win = IsPlayerWin();
    Show(_playerWinImage, win == 1);
    Show(_playerLoseImage, win == -1);
    Show(_otherWinImage, win == -1);
    Show(_otherLoseImage, win == 1);
    Show(_drawImage, win == 0);
}

void MultyGameOverPanel::ShowVersusResult(int totalScore, int breakedPlanetCount, const MultyController& view) {
    gameObject()->SetActive(true);
    const PlayerData& player = DataController::Instance()->playerData;
    SetPlayerScore(player.nickName, player.currentCharacterNumber, totalScore, breakedPlanetCount);
    // While no failed round of the opponent has been replayed, his side shows what the view
    // counted itself, without dropped rounds; after one, it shows his reported totals.
    if (view.isAlive) SetOtherScore(view.nickName, view.charName, view.localAddedScore, view.localBreakPlanetCount);
    else SetOtherScore(view.nickName, view.charName, view.totalScore, view.breakPlanetCount);
    ShowWhoWin();
}

std::string MultyGameOverPanel::MarkShown() const {
    const int win = IsPlayerWin();
    return win > 0 ? "win" : win < 0 ? "lose" : "draw";
}

void MultyGameOverPanel::OnTouchCloseButton() {
    // The connection is closed first, while the scene that holds this reference is still loaded.
    if (_networkController) _networkController->DisconnectToServer();
    SceneChanger::Instance()->ReLoadScene();
}

bool MultyGameOverPanel::IsOpened() { return gameObject()->activeInHierarchy(); }

}  // namespace ob
