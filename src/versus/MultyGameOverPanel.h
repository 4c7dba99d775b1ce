// The end of a versus game: the player's and the opponent's names, characters, points and planets,
// and who won (more planets; equal planets are decided by points). Its one button ends the
// connection and reloads the scene, which brings the player home and clears the versus flag.
#pragma once

#include <string>

#include "frame/BackClosePanel.h"

namespace ob {

class GameObject;
class Image;
class NetworkController;
class SpriteStorage;
class Text;

class MultyGameOverPanel : public BackClosePanel {
public:
    // Scene wiring.
    Ref<SpriteStorage> _characterIconStorage;
    Ref<GameObject> _drawImage;
    Ref<Text> _playerNameText;
    Ref<Text> _playerScoreText;
    Ref<Text> _playerPlanetText;
    Ref<Image> _playerIconImage;
    Ref<GameObject> _playerWinImage;
    Ref<GameObject> _playerLoseImage;
    Ref<Text> _otherNameText;
    Ref<Text> _otherScoreText;
    Ref<Text> _otherPlanetText;
    Ref<Image> _otherIconImage;
    Ref<GameObject> _otherWinImage;
    Ref<GameObject> _otherLoseImage;
    Ref<NetworkController> _networkController;

    // 1 the player is ahead, 0 a draw, -1 the opponent is ahead.
    int IsPlayerWin() const;

    // `charName`: the character number (own) or the one the opponent's JOIN carried.
    void SetPlayerScore(const std::string& name, const std::string& charName, int score, int breakCount);
    void SetOtherScore(const std::string& name, const std::string& charName, int score, int breakCount);
    void ShowWhoWin();
    // The local game is over: shows the panel with the player's totals and the opponent's, which
    // are the view's own counts while it has not replayed his failure, else his reported totals.
    void ShowVersusResult(int totalScore, int breakedPlanetCount, const class MultyController& view);
    void OnTouchCloseButton();

    int playerScore() const { return _playerScore; }
    int playerBreakCount() const { return _playerBreakCount; }
    int otherScore() const { return _otherScore; }
    int otherBreakCount() const { return _otherBreakCount; }
    // "win", "lose" or "draw": the mark shown on the player's side.
    std::string MarkShown() const;

    bool GetCloseInput() override { return false; }  // only its button leaves
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override {}

private:
    void SetSide(Text* name, Image* icon, Text* score, Text* planets, const std::string& nameText,
                 const std::string& charName, int scoreValue, int breaks);

    int _playerScore = 0, _playerBreakCount = 0;
    int _otherScore = 0, _otherBreakCount = 0;
};

}  // namespace ob
