// The decoration draw: a capsule machine that takes 5 tokens a turn and gives one decoration item
// picked by the items' draw weights. A new item is owned at once and marked new; an item already
// owned is paid out as 2000 gold. The prize is booked before the machine's turn animation; when
// the animation ends the reward panel shows the item (and the gold message for a duplicate).
#pragma once

#include <string>

#include "data/WeightTable.h"
#include "frame/BackClosePanel.h"

namespace ob {

class Animator;
class GameObject;
class Image;
class PlanetDecoItemData;
class PlanetDecoPanel;
class SimpleBackClosablePanel;
class SpriteStorage;
class Text;

class DecoItemDrawPanel : public Copyable<DecoItemDrawPanel, BackClosePanel> {
public:
    static constexpr int kTurnTokens = 5;
    static constexpr int kDuplicateGold = 2000;
    static constexpr const char* kTurnState = "CapsuleButton";

    Ref<PlanetDecoPanel> _planetDecoPanel;
    Ref<GameObject> _touchBlockingPanel;
    Ref<SimpleBackClosablePanel> _needMoreTokenPanel;
    Ref<SpriteStorage> decoItemIconStorage;
    Ref<Text> _tokenPieceCountText;
    Ref<Image> _decoItemIconImage;
    Ref<Text> _decoItemNameText;
    Ref<SimpleBackClosablePanel> _openPanel;
    Ref<SimpleBackClosablePanel> _subMessagePanel;
    Ref<Animator> _gachaMachineAnimator;
    Ref<Animator> _touchArrowAnimator;

    void OnTouchGachaButton();
    void OnCompleteGachaAnimation();
    void OnTouchCloseButton();
    void OnTouchRewardPanelOKButton();
    void OnTouchGoldRewardMessageCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override { ShowTokenCount(); }

    // Every decoration item's number with its draw weight, in table order.
    static WeightTable<std::string> BuildWeightTable(const std::vector<const PlanetDecoItemData*>& items);
    const WeightTable<std::string>& weightTable() const { return _decoItemWeightSearch; }
    const std::string& getItemNumber() const { return _getItemNumber; }
    bool isAnimationing() const { return _isAnimationing; }
    bool isAlreadyOwn() const { return _isAlreadyOwn; }

    std::string TypeName() const override { return "DecoItemDrawPanel"; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void ShowTokenCount();
    void ShowRewardPanel();

    WeightTable<std::string> _decoItemWeightSearch;
    bool _isStarted = false;
    std::string _getItemNumber;
    bool _isAnimationing = false;
    bool _isAlreadyOwn = false;
};

}  // namespace ob
