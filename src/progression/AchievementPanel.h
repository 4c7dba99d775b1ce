// The achievement panel: one box per achievement chain, showing its lowest unclaimed tier.
// Claiming shows the reward message; closing it records and pays the tier 0.5 s later.
#pragma once

#include <functional>

#include "data/ItemType.h"
#include "frame/BackClosePanel.h"

namespace ob {

class AchievementScrollView;
class SimpleBackClosablePanel;

class AchievementPanel : public Copyable<AchievementPanel, BackClosePanel> {
public:
    Ref<AchievementScrollView> _achieveScrollView;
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

    std::string TypeName() const override { return "AchievementPanel"; }

protected:
    void OnEnable() override;
};

}  // namespace ob
