/*
 * Shows one daily quest and pays its reward in two steps. SetQuestBox fills the box from the quest
 * row and today's counter and picks the button state. A press only shows the reward on the quest
 * panel and hands it ClaimAction as a callback; recording the claim, paying and refreshing the
 * list happen when the panel runs that callback.
 */
#include "progression/QuestBox.h"

#include <algorithm>
#include <vector>

#include "data/DataController.h"
#include "frame/ButtonSound.h"
#include "frame/CustomText.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "progression/QuestPanel.h"

namespace ob {

namespace {
constexpr const char* kClaimCode = "13017";
constexpr const char* kDoneCode = "13018";
}  // namespace

// Splits the text at each '|' and joins the pieces without the bars, the second one replaced by
// the goal. With goal 5, "Play |X| times" gives "Play ", "X", " times" and so "Play 5 times".
std::string QuestBox::TitleWithGoal(const std::string& text, int goal) {
    if (text.find('|') == std::string::npos) return text;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    if (pieces.size() > 1) pieces[1] = std::to_string(goal);
    std::string out;
    for (const std::string& p : pieces) out += p;
    return out;
}

void QuestBox::Awake() {
    // Bound here rather than in the template, so each copy's button claims its own quest.
    if (Button* button = _receiveButton.get()) button->onClick.Add([this] { OnTouchReceiveButton(); });
}

void QuestBox::SetQuestBox(const QuestData& data, QuestType type) {
    _questData = data;
    _questType = type;
    if (Text* title = _titleText.get())
        title->SetText(TitleWithGoal(LocalizeController::Instance()->GetText(data.localizeCode), data.count));
    const int current = QuestController::Instance()->GetDailyProgress(type);
    SetFillImage(current, data.count);
    // A goal of 0 or less counts as reached. Progress 3 of 4 gives 0.75 and stays open; 6 of 4 is
    // clamped to 1 and can be claimed.
    const float value = data.count > 0 ? Clamp01(static_cast<float>(current) / static_cast<float>(data.count)) : 1.0f;
    // Tested before the progress, since a claimed quest usually still has its goal reached and
    // would otherwise become claimable again.
    if (QuestController::Instance()->IsTodayClear(data.number)) SetButtonState(2, false);
    else if (value >= 1) SetButtonState(0, true);
    else SetButtonState(1, false);
}

void QuestBox::SetFillImage(int current, int max) {
    if (Text* count = _currentCountText.get()) count->SetText(Function::GetCharNumber(current));
    if (Image* fill = _gaugeFillImage.get())
        fill->fillAmount = max > 0 ? Clamp01(static_cast<float>(current) / static_cast<float>(max)) : 1.0f;
}

void QuestBox::SetButtonState(int spriteIndex, bool interactable) {
    Button* button = _receiveButton.get();
    if (!button) return;
    button->SetInteractable(interactable);
    if (auto* image = dynamic_cast<Image*>(button->targetGraphic.get()))
        image->sprite = _clearStateButtonSpriteArray[static_cast<size_t>(spriteIndex)];
    if (CustomText* label = _receiveLabel.get()) label->Translate(spriteIndex == 2 ? kDoneCode : kClaimCode);
}

void QuestBox::OnTouchReceiveButton() {
    Log::Info("R");
    QuestPanel* panel = _questPanel.get();
    if (!panel) return;
    panel->ShowReward(_questData.rewardType, _questData.reward);
    ButtonSound::Play();
    // The panel keeps the callback for later, and the box may be gone by then; the weak reference
    // turns the claim into a no-op in that case.
    WeakRef<QuestBox> self(this);
    panel->SetAction([self] {
        if (QuestBox* box = self.get()) box->ClaimAction();
    });
}

void QuestBox::ClaimAction() {
    Log::Info("Action");
    // Disables the button before anything is paid, so the same box cannot be pressed again until
    // SetQuestBox sets its state anew.
    SetButtonState(1, false);
    QuestController* quests = QuestController::Instance();
    DataController* data = DataController::Instance();
    // A claim itself advances the daily quests that count cleared quests, so it is recorded before
    // the list is refreshed at the end.
    quests->RecordDailyQuestData(DailyRecordType::ClearQuest, 1, true);
    quests->AddClearQuest(_questData.number);
    quests->SaveQuestClearData();
    switch (_questData.rewardType) {
        case ItemType::Token:
            data->GetToken(_questData.reward, true);
            data->RecordPlayerData(RecordDataType::EarnToken, _questData.reward, true);
            break;
        case ItemType::Gold:
            data->GetGold(_questData.reward, true);
            data->RecordPlayerData(RecordDataType::EarnGold, _questData.reward, true);
            break;
        default: break;
    }
    if (QuestPanel* panel = _questPanel.get()) panel->ResetQuestScroll();
}

}  // namespace ob
