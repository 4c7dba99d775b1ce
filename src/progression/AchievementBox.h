// One achievement chain of the achievement panel: the lowest unclaimed tier with its goal, a
// gauge of the lifetime value and the receive button. A Money chain's gauge follows gold live.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "progression/AchieveType.h"
#include "progression/QuestData.h"

namespace ob {

class AchievementPanel;
class Button;
class CustomText;
class Image;
class Text;

class AchievementBox : public Copyable<AchievementBox> {
public:
    Ref<AchievementPanel> _achievementPanel;
    Ref<Button> _receiveButton;
    Ref<Text> _titleText;
    Ref<Image> _gaugeFillImage;
    Ref<Text> _currentCountText;
    Ref<CustomText> _receiveLabel;          // re-translated with each filling (a pooled box outlives a language change)
    std::vector<QuestData> _questDataList;  // unclaimed tiers, lowest first
    QuestData _questData;                   // the tier shown
    AchieveType _achieveType = AchieveType::Money;

    void SetItemBox(const std::vector<const QuestData*>& datas, AchieveType type);
    void SetItemBox(const QuestData& data);
    void SetFillImage(int current, int goal);
    void OnTouchReceiveButton();

    std::string TypeName() const override { return "AchievementBox"; }

protected:
    void Awake() override;
    void Update() override;

private:
    void ClaimAction();
};

}  // namespace ob
