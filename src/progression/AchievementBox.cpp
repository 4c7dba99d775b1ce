/*
 * Shows one tier of a chain and moves on to the next when it is claimed. _questDataList queues the
 * tiers and _questData is a separate copy of the one on display. A touch only opens the reward
 * message and leaves ClaimAction with the panel; that later call records the quest, pays, drops
 * the tier and refills the box.
 */
#include "progression/AchievementBox.h"

#include "data/DataController.h"
#include "frame/ButtonSound.h"
#include "frame/CustomText.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/AchievementPanel.h"
#include "progression/QuestBox.h"
#include "progression/QuestController.h"

namespace ob {

void AchievementBox::Awake() {
    // Bound here rather than in the template, so each copy's button claims its own chain.
    if (Button* button = _receiveButton.get()) button->onClick.Add([this] { OnTouchReceiveButton(); });
}

void AchievementBox::SetItemBox(const std::vector<const QuestData*>& datas, AchieveType type) {
    _questDataList.clear();
    // Copied by value, so the box doesn't depend on the caller's pointers afterwards.
    for (const QuestData* d : datas) _questDataList.push_back(*d);
    _achieveType = type;
    if (!_questDataList.empty()) SetItemBox(_questDataList.front());
}

void AchievementBox::SetItemBox(const QuestData& data) {
    _questData = data;
    if (Text* title = _titleText.get())
        title->SetText(QuestBox::TitleWithGoal(LocalizeController::Instance()->GetText(data.localizeCode), data.count));
    SetFillImage(QuestController::GetAchieveProgress(_achieveType), data.count);
    if (CustomText* label = _receiveLabel.get()) label->Translate();
}

// The gauge is current / goal held within 0..1: 30 of 120 fills 0.25, and 150 of 120 fills 1. A
// goal of zero or less counts as reached. The button needs a full gauge and a tier not yet
// claimed.
void AchievementBox::SetFillImage(int current, int goal) {
    if (Text* count = _currentCountText.get()) count->SetText(Function::GetCharNumber(current));
    const float fill = goal > 0 ? Clamp01(static_cast<float>(current) / static_cast<float>(goal)) : 1.0f;
    if (Image* image = _gaugeFillImage.get()) image->fillAmount = fill;
    if (Button* button = _receiveButton.get())
        button->SetInteractable(fill >= 1 && !QuestController::Instance()->IsClear(_questData.number));
}

void AchievementBox::Update() {
    // After the last claim the list is empty, and stopping here keeps the button as ClaimAction
    // left it.
    if (_achieveType == AchieveType::Money && !_questDataList.empty())
        SetFillImage(DataController::Instance()->playerData.recordData->earnGold, _questData.count);
}

void AchievementBox::OnTouchReceiveButton() {
    if (Button* button = _receiveButton.get()) button->SetInteractable(false);
    ButtonSound::Play();
    AchievementPanel* panel = _achievementPanel.get();
    if (!panel) return;
    panel->ShowReward(_questData.rewardType, _questData.reward);
    // The action runs later, when the box may already be destroyed; the weak reference then turns
    // it into a no-op.
    WeakRef<AchievementBox> self(this);
    panel->SetAction([self] {
        if (AchievementBox* box = self.get()) box->ClaimAction();
    });
}

void AchievementBox::ClaimAction() {
    QuestController* quests = QuestController::Instance();
    DataController* data = DataController::Instance();
    quests->AddClearQuest(_questData.number);
    quests->SaveQuestClearData();
    switch (_questData.rewardType) {
        case ItemType::Token:
            data->GetToken(_questData.reward, false);
            data->RecordPlayerData(RecordDataType::EarnToken, _questData.reward, true);
            break;
        case ItemType::Gold:
            data->GetGold(_questData.reward, false);
            data->RecordPlayerData(RecordDataType::EarnGold, _questData.reward, true);
            break;
        default: break;
    }
    // Dropped only after paying, then the new front tier replaces _questData, which the reward
    // above was read from.
    if (!_questDataList.empty()) _questDataList.erase(_questDataList.begin());
    if (!_questDataList.empty()) {
        SetItemBox(_questDataList.front());
    } else if (Button* button = _receiveButton.get()) {
        button->SetInteractable(false);
    }
}

}  // namespace ob
