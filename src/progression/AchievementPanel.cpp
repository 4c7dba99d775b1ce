/*
 * Fills the scroll view with boxes built from QuestController's chains and serves as the
 * go-between for claims: a box calls ShowReward, then SetAction, and both pass on to
 * reward_message with this panel's popups. Enabling the panel puts it on the back-close stack,
 * while filling it is a separate call.
 */
#include "progression/AchievementPanel.h"

#include "frame/BackClosableStack.h"
#include "frame/ButtonSound.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "progression/AchievementBox.h"
#include "progression/AchievementScrollView.h"
#include "progression/QuestController.h"
#include "progression/RewardMessage.h"

namespace ob {

void AchievementPanel::OnEnable() { BackClosableStack::Current().PushBackCloseStack(this, false); }

void AchievementPanel::ResetQuestScroll() {
    // Boxes in use go back first; SetQuestPanel only adds, so without this the old boxes would
    // stay beside the new ones.
    if (AchievementScrollView* view = _achieveScrollView.get()) view->ReturnAllToPool();
    SetQuestPanel();
}

void AchievementPanel::SetQuestPanel() {
    AchievementScrollView* view = _achieveScrollView.get();
    if (!view) return;
    const auto chains = QuestController::Instance()->GetAchieveList();
    for (const auto& [key, tiers] : chains) {
        const AchieveType type = QuestController::GetAchieveType(key);
        // Checked before a box is taken, so a chain with no tiers left uses none.
        if (tiers.empty()) continue;
        if (AchievementBox* box = view->GetUnusedItemBox()) box->SetItemBox(tiers, type);
    }
}

void AchievementPanel::ShowReward(ItemType itemType, int value) {
    reward_message::Show(rewardMessagePanel.get(), itemType, value);
}

void AchievementPanel::SetAction(std::function<void()> action) {
    reward_message::SetAction(this, rewardMessagePanel.get(), touchBlockingPopup.get(), std::move(action));
}

void AchievementPanel::OnTouchCloseButton() {
    if (AchievementScrollView* view = _achieveScrollView.get()) view->ReturnAllToPool();
    gameObject()->SetActive(false);
    ButtonSound::Play();
}

bool AchievementPanel::GetCloseInput() {
    // A claim is being paid behind the blocker: closing now would cut its late call short.
    if (GameObject* blocker = touchBlockingPopup.get(); blocker && blocker->activeSelf()) return false;
    OnTouchCloseButton();
    return true;
}

// Looks at the object's own flag, not at whether its parents are active.
bool AchievementPanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob
