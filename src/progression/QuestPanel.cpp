/*
 * Fills the quest list from QuestController, with the quests not cleared today first, and ties the
 * reward message to the panel. A refresh goes through ResetQuestScroll, which returns the boxes in
 * use to the pool before SetQuestPanel takes boxes again; SetQuestPanel alone would add a second
 * set of rows to the first. Closing hides the panel and empties the list, and the back input takes
 * the same path unless the touch blocker is up.
 */
#include "progression/QuestPanel.h"

#include <algorithm>

#include "frame/BackClosableStack.h"
#include "frame/ButtonSound.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "progression/QuestBox.h"
#include "progression/QuestController.h"
#include "progression/QuestScrollView.h"
#include "progression/RewardMessage.h"

namespace ob {

void QuestPanel::OnEnable() { BackClosableStack::Current().PushBackCloseStack(this, false); }

void QuestPanel::ResetQuestScroll() {
    if (QuestScrollView* view = questScrollView.get()) view->ReturnAllToPool();
    SetQuestPanel();
}

void QuestPanel::SetQuestPanel() {
    QuestScrollView* view = questScrollView.get();
    if (!view) return;
    QuestController* quests = QuestController::Instance();
    std::vector<const QuestData*> list = quests->GetQuestList();
    // The comparison holds only for an uncleared quest before a cleared one, so quests of equal
    // state keep the order of GetQuestList: A cleared, B open, C cleared, D open becomes B, D, A,
    // C.
    std::stable_sort(list.begin(), list.end(), [quests](const QuestData* a, const QuestData* b) {
        return !quests->IsTodayClear(a->number) && quests->IsTodayClear(b->number);
    });
    for (const QuestData* quest : list) {
        const QuestType type = QuestController::GetQuestType(quest->target);
        if (QuestBox* box = view->GetUnusedQuestBox()) box->SetQuestBox(*quest, type);
    }
}

void QuestPanel::ShowReward(ItemType itemType, int value) {
    reward_message::Show(rewardMessagePanel.get(), itemType, value);
}

void QuestPanel::SetAction(std::function<void()> action) {
    reward_message::SetAction(this, rewardMessagePanel.get(), touchBlockingPopup.get(), std::move(action));
}

void QuestPanel::OnTouchCloseButton() {
    gameObject()->SetActive(false);
    if (QuestScrollView* view = questScrollView.get()) view->ReturnAllToPool();
    ButtonSound::Play();
}

bool QuestPanel::GetCloseInput() {
    // A claim is being paid behind the blocker: closing now would cut its late call short.
    if (GameObject* blocker = touchBlockingPopup.get(); blocker && blocker->activeSelf()) return false;
    OnTouchCloseButton();
    return true;
}

bool QuestPanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob
