/*
 * Shows the player's gold and whole token sets, and opens the character or the decoration draw.
 * Each opening puts the panel on the back stack and refreshes the texts with the character set
 * selected.
 */
#include "progression/RandomDrawPanel.h"

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/PanelHost.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "progression/CharacterDrawPanel.h"

namespace ob {

void RandomDrawPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, false);
    SetTexts(0);
}

// Only hides the panel; the button sound and the stack trace belong to OnTouchCloseButton.
bool RandomDrawPanel::GetCloseInput() {
    gameObject()->SetActive(false);
    return true;
}

bool RandomDrawPanel::IsOpened() { return gameObject()->activeSelf(); }

void RandomDrawPanel::SetTexts(int idx) {
    const PlayerData& p = DataController::Instance()->playerData;
    if (_currentGoldText) _currentGoldText->SetText(std::to_string(p.gold));
    // Five tokens make a set and integer division drops the rest: 14 tokens show as 2.
    if (_currentTokenSetText) _currentTokenSetText->SetText(std::to_string(p.token / 5));
    // Another index, such as the -1 of ResetWhenFrontStackClosed, refreshes the numbers and leaves
    // the selected set alone.
    if (idx == 0 || idx == 1) {
        if (charSetObject) charSetObject->SetActive(idx == 0);
        if (decoSetObject) decoSetObject->SetActive(idx == 1);
    }
}

void RandomDrawPanel::OnTouchCharButton() {
    Log::Info("패널 오픈");
    if (_characterDrawPanel) _characterDrawPanel->gameObject()->SetActive(true);
}

void RandomDrawPanel::OnTouchDecoButton() {
    if (_decoItemDrawPanel) _decoItemDrawPanel->SetActive(true);
}

void RandomDrawPanel::OnTouchCloseButton() {
    gameObject()->SetActive(false);
    if (PanelHost* host = PanelHost::Current()) {
        host->PlayUIButtonSound();
        host->TraceStackForPanelClose();
    }
}

}  // namespace ob
