// One daily quest of the quest panel: its title with the goal, a gauge, today's count and the
// receive button, whose look tells claimable ([0]), still open ([1]) or claimed today ([2]).
#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "progression/QuestData.h"
#include "progression/QuestType.h"

namespace ob {

class Button;
class CustomText;
class Image;
class QuestPanel;
class Text;

class QuestBox : public Copyable<QuestBox> {
public:
    Ref<QuestPanel> _questPanel;
    Ref<Button> _receiveButton;
    Ref<Text> _titleText;
    Ref<Image> _gaugeFillImage;
    Ref<Text> _currentCountText;
    // The button's caption: "claim" while a claim is possible or open, "done" once claimed.
    Ref<CustomText> _receiveLabel;
    std::array<SpritePtr, 3> _clearStateButtonSpriteArray{};
    QuestData _questData;
    QuestType _questType = QuestType::Money;

    void SetQuestBox(const QuestData& data, QuestType type);
    void SetQuestBox(const QuestData& data, QuestType type, bool isClear) {
        (void)isClear;
        SetQuestBox(data, type);
    }
    void SetFillImage(int current, int max);
    void OnTouchReceiveButton();

    std::string TypeName() const override { return "QuestBox"; }

    // The localized title with the piece between the first two '|' replaced by `goal`.
    static std::string TitleWithGoal(const std::string& text, int goal);

protected:
    void Awake() override;

private:
    void SetButtonState(int spriteIndex, bool interactable);
    void ClaimAction();
};

}  // namespace ob
