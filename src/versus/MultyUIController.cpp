/*
 * Passes the versus view's calls on to the break score panel, and does nothing when no panel is
 * set.
 */
#include "versus/MultyUIController.h"

#include "platform/core/GameObject.h"
#include "solo/BreakScorePanel.h"

namespace ob {

void MultyUIController::OnOffBreakScorePanel(bool isOn) {
    if (_breakScorePanel) _breakScorePanel->gameObject()->SetActive(isOn);
}

void MultyUIController::PlayScore(int score, float animationTime) {
    if (_breakScorePanel) _breakScorePanel->PlayGetPercentAnimation(score, animationTime);
}

}  // namespace ob
