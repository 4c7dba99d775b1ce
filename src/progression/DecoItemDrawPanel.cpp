/*
 * Runs one paid turn of the draw from the button press to the reward panel. OnTouchGachaButton
 * takes the tokens, picks the item and books it at once, leaving _getItemNumber and _isAlreadyOwn
 * behind. OnCompleteGachaAnimation later shows the result from those two fields. Between the two
 * calls _isAnimationing is set, and both closing the panel and starting another turn are refused.
 */
#include "progression/DecoItemDrawPanel.h"

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/LocalizeController.h"
#include "frame/PanelHost.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlanetDecoPanel.h"

namespace ob {

namespace {

void PlayButtonSound() {
    if (PanelHost* host = PanelHost::Current()) host->PlayUIButtonSound();
}

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// The weights are relative: items weighing 1 and 3 total 4, so the second comes up in about three
// turns out of four.
WeightTable<std::string> DecoItemDrawPanel::BuildWeightTable(const std::vector<const PlanetDecoItemData*>& items) {
    WeightTable<std::string> table;
    for (const PlanetDecoItemData* item : items) table.Add(item->number, item->probability);
    return table;
}

void DecoItemDrawPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, false);
    // Before Start has run this is skipped, as Start shows the count itself; later enables refresh
    // it here.
    if (_isStarted) ShowTokenCount();
}

void DecoItemDrawPanel::Start() {
    _decoItemWeightSearch = BuildWeightTable(DataController::Instance()->AllPlanetDecoItems());
    ShowTokenCount();
    _isStarted = true;
}

// Returns false while the machine turns, leaving the panel open, and true once the close has been
// carried out.
bool DecoItemDrawPanel::GetCloseInput() {
    if (_isAnimationing) return false;
    OnTouchCloseButton();
    return true;
}

bool DecoItemDrawPanel::IsOpened() { return gameObject()->activeSelf(); }

void DecoItemDrawPanel::ShowTokenCount() {
    if (_tokenPieceCountText)
        _tokenPieceCountText->SetText(std::to_string(DataController::Instance()->playerData.token));
}

// Every early return comes before UseToken, so a refused turn costs nothing.
void DecoItemDrawPanel::OnTouchGachaButton() {
    PlayButtonSound();
    DataController* data = DataController::Instance();
    if (!data->IsEnoughToken(kTurnTokens)) {
        if (_needMoreTokenPanel) {
            _needMoreTokenPanel->gameObject()->SetActive(true);
            _needMoreTokenPanel->OnCloseInputEventListener.Add([] { return true; });
        }
        return;
    }
    if (_isAnimationing) return;
    // A table whose weights are all 0 has nothing to give: take nothing.
    if (_decoItemWeightSearch.TotalWeight() <= 0) {
        Log::Error("ERROR!!! : the decoration draw has no item to give");
        return;
    }

    Show(_touchBlockingPanel, true);
    data->UseToken(kTurnTokens, false);
    data->RecordPlayerData(RecordDataType::UseToken, kTurnTokens, true);
    _isAnimationing = true;
    if (_gachaMachineAnimator) _gachaMachineAnimator->Play(kTurnState);
    // Must follow UseToken, so that the label shows what is left: 12 tokens become 7.
    ShowTokenCount();
    if (_touchArrowAnimator) _touchArrowAnimator->gameObject()->SetActive(false);

    _getItemNumber = _decoItemWeightSearch.RandomPeek();
    // Ask before GetItem below, which would make a new item look like a duplicate. The answer is
    // kept because by the time the reward panel opens the item is owned either way.
    _isAlreadyOwn = data->planetDecoStateData.IsOwnItem(_getItemNumber);
    if (_planetDecoPanel) _planetDecoPanel->ResetAllItemButton();
    if (_isAlreadyOwn) {
        data->GetGold(kDuplicateGold, false);
        data->RecordPlayerData(RecordDataType::EarnGold, kDuplicateGold, true);
        data->ResetGoldText();
    } else {
        data->newItemList.push_back(_getItemNumber);
        data->planetDecoStateData.GetItem(_getItemNumber, *data, true);
        data->SavePlanetDecoStateData();
    }
}

void DecoItemDrawPanel::OnCompleteGachaAnimation() {
    ShowRewardPanel();
    if (_touchArrowAnimator) _touchArrowAnimator->gameObject()->SetActive(true);
    Show(_touchBlockingPanel, false);
    Log::Info("ANIM END");
}

void DecoItemDrawPanel::ShowRewardPanel() {
    DataController* data = DataController::Instance();
    const PlanetDecoItemData item = data->GetPlanetDecoItemDataForNumber(_getItemNumber);
    Log::Info("itemData : " + item.ToString());
    // The icon is looked up by the item's key plus "Icon", so key "Tree" needs a sprite
    // "TreeIcon". Without a storage the picture is cleared, not left showing the previous prize.
    if (_decoItemIconImage)
        _decoItemIconImage->sprite =
            decoItemIconStorage ? decoItemIconStorage->GetSpriteForKey(item.key + "Icon") : nullptr;
    if (_decoItemNameText) _decoItemNameText->SetText(LocalizeController::Instance()->GetText(item.localizeCode));
    if (_openPanel) {
        _openPanel->gameObject()->SetActive(true);
        _openPanel->OnCloseInputEventListener.Add([] { return true; });
    }
    // The flag is cleared nowhere else, so each turn animation has to end in
    // OnCompleteGachaAnimation, or the panel can neither close nor draw again.
    _isAnimationing = false;
    if (_isAlreadyOwn && _subMessagePanel) {
        _subMessagePanel->gameObject()->SetActive(true);
        SimpleBackClosablePanel* open = _openPanel;
        _subMessagePanel->OnCloseInputEventListener.Add([open] {
            if (open) open->gameObject()->SetActive(false);
            return true;
        });
    }
}

void DecoItemDrawPanel::OnTouchCloseButton() {
    if (_isAnimationing) return;
    gameObject()->SetActive(false);
    PlayButtonSound();
    if (_planetDecoPanel) {
        // The last reset came before the prize was booked, so the buttons are reset again to take
        // in a newly owned item.
        _planetDecoPanel->ResetAllItemButton();
        _planetDecoPanel->SetNewItemAlarm();
    }
    if (PanelHost* host = PanelHost::Current()) host->TraceStackForPanelClose();
}

void DecoItemDrawPanel::OnTouchRewardPanelOKButton() { Show(_openPanel ? _openPanel->gameObject() : nullptr, false); }

void DecoItemDrawPanel::OnTouchGoldRewardMessageCloseButton() {
    Show(_subMessagePanel ? _subMessagePanel->gameObject() : nullptr, false);
}

}  // namespace ob
