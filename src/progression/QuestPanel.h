// The quest panel: today's daily quests, unclaimed first. Claiming shows the reward message;
// closing the message records and pays the claim 0.5 s later and refreshes the list.
#pragma once

#include <functional>

#include "data/ItemType.h"
#include "frame/BackClosePanel.h"

namespace ob {

class QuestScrollView;
class SimpleBackClosablePanel;

class QuestPanel : public Copyable<QuestPanel, BackClosePanel> {
public:
    Ref<QuestScrollView> questScrollView;
    Ref<GameObject> touchBlockingPopup;
    Ref<SimpleBackClosablePanel> rewardMessagePanel;

    void ResetQuestScroll();
    void ShowReward(ItemType itemType, int value);
    void SetAction(std::function<void()> action);
    void SetQuestPanel();
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override {}

    std::string TypeName() const override { return "QuestPanel"; }

protected:
    void OnEnable() override;
};

}  // namespace ob
