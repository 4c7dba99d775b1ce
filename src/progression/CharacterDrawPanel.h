// The character draw: a row of closed boxes over a prize table of six built at every panel
// reset (one character the player does not own yet, when any is left, and token rows of the
// lottery table, drawn without replacement). The first pick of a visit costs 2000 gold after a
// confirmation; a second pick is unlocked by a rewarded video, and an unlocked pick left unused
// waits for the next visit (DataController::lottoChance). A picked box flies to the screen's
// centre in half a second of interface time and opens; the reward panel shows the prize, which
// the player owns from the moment of the pick.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/GoldDisplay.h"
#include "data/ItemArgs.h"
#include "data/WeightTable.h"
#include "frame/BackClosePanel.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace ob {

class CharacterBox;
class CharacterData;
class CharacterSelectPanel;
class GameObject;
class Image;
class LottoData;
class RequestMessagePanel;
class RewardPanel;
class SimpleBackClosablePanel;
class SpriteStorage;
class Text;

class CharacterDrawPanel : public Copyable<CharacterDrawPanel, BackClosePanel>, public GoldDisplay {
public:
    static constexpr int kPickGold = 2000;
    static constexpr int kPrizeCount = 6;

    Ref<CharacterSelectPanel> _characterSelectPanel;
    Ref<RequestMessagePanel> _adPassRequestMessagePanel;
    Ref<RequestMessagePanel> _selectRequestMessagePanel;
    Ref<SimpleBackClosablePanel> _needMoreGoldPanel;
    Ref<SpriteStorage> charIconStorage;
    Ref<Image> _characterIconImage;
    Ref<Image> _tokenIconImage;
    Ref<Text> _currentGoldText;
    std::vector<const CharacterData*> characterDataList;
    std::vector<Ref<CharacterBox>> _characterBoxList;
    Ref<GameObject> _selectBoxParent;
    Ref<GameObject> _selectBoxOriginParent;
    std::array<SpritePtr, 2> boxOpClImages;
    SpritePtr tokenIconSprite;
    int lottoCount = 0;
    Ref<GameObject> _touchBlocker;
    Ref<RewardPanel> _rewardPanel;
    Ref<GameObject> _adsButton;

    // Boxes' touch areas.
    void OnTouchBoxButton(int idx);
    // The paid-pick request's yes and no.
    void SelectBox();
    void UnSelectBox();
    // The reward panel's video and close buttons.
    void OnTouchAdsPlayButton();
    void OnTouchAdsCloseButton();
    void OnTouchCloseButton();
    void OnTouchSingleCloseButton();
    void TurnOnBox();
    void ResetPlayerGold() override;
    void ResetPanel();
    void ResetDrawCharacter();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override;

    // The prize keys: "C<number>" a character, "T<amount>" tokens; a lottery row gives its type
    // letter and value. Unknown letters give an item of no kind (ItemType::Gold, count 0).
    static std::string PrizeKey(const LottoData& row);
    static ItemArgs PrizeFromKey(const std::string& key);

    // This visit's prize table (as built, with weights), the keys picked so far and the offered
    // character (empty when none), for the state dump and tests.
    const std::vector<std::pair<std::string, int>>& prizeTable() const { return _prizeTable; }
    const std::vector<std::string>& picks() const { return _picks; }
    const std::string& inboxCharacterNumber() const { return _inboxCharacterNumber; }
    const WeightTable<std::string>& gachaWeightTable() const { return _gachaWeightTable; }
    int currentIdx() const { return _currentIdx; }
    bool isPicking() const { return _isPicking; }

    std::string TypeName() const override { return "CharacterDrawPanel"; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void ReadyAllBoxes();
    void ResetBoxList();
    void BuildPrizeTable();
    ItemArgs PopPrize();
    void Grant(const ItemArgs& prize);
    void ShowLeaveRequest();
    Routine PickFlight(CharacterBox* box, ItemArgs prize);

    WeightTable<std::string> _characterWeightTable;
    WeightTable<std::string> _gachaWeightTable;
    std::string _inboxCharacterNumber;
    bool _isStarted = false;
    int _currentIdx = -1;
    bool _isPicking = false;
    std::vector<std::pair<std::string, int>> _prizeTable;
    std::vector<std::string> _picks;
};

}  // namespace ob
