/*
 * Runs a visit to the character draw, from building the prize table to leaving the panel. A reset
 * chooses the offered character, closes the boxes and builds the table, after which ReadyAllBoxes
 * makes the boxes touchable. A touch leads to a paid pick through the confirmation or to an
 * unlocked extra pick; both take a prize from the table, grant it and start PickFlight, which ends
 * on the reward panel. lottoCount tells the paid pick from the extra one, and _currentIdx links
 * the touched box to the confirmation and to the reveal.
 */
#include "progression/CharacterDrawPanel.h"

#include <algorithm>
#include <cstdlib>

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "data/LottoData.h"
#include "frame/BackClosableStack.h"
#include "frame/ButtonSound.h"
#include "frame/Function.h"
#include "frame/RequestMessagePanel.h"
#include "frame/RewardPanel.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CharacterBox.h"
#include "progression/CharacterSelectPanel.h"
#include "services/AdsManager.h"

namespace ob {

namespace {

void PlayButtonSound() { ButtonSound::Play(); }

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

template <class T>
void Show(T* component, bool on) {
    if (component) component->gameObject()->SetActive(on);
}

// Hands the raw pointer on, so a Ref to a GameObject reaches the first overload and a Ref to a
// component the template above. Each of them accepts an empty reference and does nothing.
template <class T>
void Show(const Ref<T>& ref, bool on) {
    Show(ref.get(), on);
}

}  // namespace

std::string CharacterDrawPanel::PrizeKey(const LottoData& row) {
    return std::string(1, row.type) + std::to_string(row.value);
}

// Reverses PrizeKey: "T30" becomes 30 tokens, and "C" followed by a number becomes that character.
// An amount without leading digits parses as 0.
ItemArgs CharacterDrawPanel::PrizeFromKey(const std::string& key) {
    if (key.empty()) return ItemArgs(ItemType::Gold, 0);
    const std::string rest = key.substr(1);
    if (key[0] == 'C') return ItemArgs(ItemType::Character, rest);
    if (key[0] == 'T') return ItemArgs(ItemType::Token, static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10)));
    return ItemArgs(ItemType::Gold, 0);
}

// --------------------------------------------------------------------------------- opening

void CharacterDrawPanel::OnEnable() {
    _currentIdx = -1;
    BackClosableStack::Current().PushBackCloseStack(this, false);
    DataController::Instance()->characterDrawPanel = this;
    AdsManager::Instance()->SetAdType(RewardType::Lotto, 0);
    // On the first opening the character list is still empty, since Start fills it, so the reset
    // is left to Start. Later openings begin a new visit here.
    if (_isStarted) {
        ResetPanel();
        ReadyAllBoxes();
    }
}

void CharacterDrawPanel::Start() {
    characterDataList = DataController::Instance()->AllCharacterDatas();
    ResetPanel();
    ReadyAllBoxes();
    _isStarted = true;
}

bool CharacterDrawPanel::IsOpened() { return gameObject()->activeSelf(); }

// The back key takes the same path as the close button, including its question before leaving.
bool CharacterDrawPanel::GetCloseInput() {
    Log::Info("CLOSE");
    OnTouchCloseButton();
    return false;
}

// This counts as a new visit: the picks so far are forgotten, a new table is built and the next
// pick is a paid one again.
void CharacterDrawPanel::ResetWhenFrontStackClosed() {
    ResetPanel();
    ReadyAllBoxes();
}

void CharacterDrawPanel::ResetPlayerGold() {
    if (_currentGoldText) _currentGoldText->SetText(std::to_string(DataController::Instance()->playerData.gold));
}

// Expects the boxes to have been closed by ResetBoxList, because ReadyBox skips an open one.
// Activating them brings back a box that PickFlight had hidden.
void CharacterDrawPanel::ReadyAllBoxes() {
    for (CharacterBox* box : _characterBoxList) {
        box->gameObject()->SetActive(true);
        box->ReadyBox();
    }
}

// ------------------------------------------------------------------------------ the visit

void CharacterDrawPanel::ResetPanel() {
    Log::Info("TO 0");
    lottoCount = 0;
    ResetPlayerGold();
    // The order matters: clearing the saved number makes ResetBoxList choose a new character, and
    // BuildPrizeTable then reads the number it chose.
    ResetDrawCharacter();
    ResetBoxList();
    BuildPrizeTable();
}

void CharacterDrawPanel::ResetDrawCharacter() {
    DataController* data = DataController::Instance();
    data->playerData.randomDrawCharacterNumber.clear();
    data->SavePlayerData();
}

void CharacterDrawPanel::ResetBoxList() {
    DataController* data = DataController::Instance();
    _inboxCharacterNumber = data->playerData.randomDrawCharacterNumber;
    // An empty number means no character is on offer yet, so one is drawn among those the player
    // lacks, weighted by appearance, and saved. If it is still empty afterwards, the token icon is
    // shown instead of a character.
    if (_inboxCharacterNumber.empty()) {
        _characterWeightTable.Clear();
        for (const CharacterData* c : characterDataList)
            if (!data->IsOpenedCharacter(c->number)) _characterWeightTable.Add(c->number, c->appearance);
        _inboxCharacterNumber = _characterWeightTable.RandomPeek();
        data->playerData.randomDrawCharacterNumber = _inboxCharacterNumber;
        data->SavePlayerData();
    }
    Show(_characterIconImage, !_inboxCharacterNumber.empty());
    Show(_tokenIconImage, _inboxCharacterNumber.empty());
    if (_characterIconImage && charIconStorage && !_inboxCharacterNumber.empty())
        if (const CharacterData* c = data->GetCharacterDataForKey(_inboxCharacterNumber))
            _characterIconImage->sprite = charIconStorage->GetSpriteForKey(c->key);
    // Puts opened boxes back to Idle, without which ReadyBox would pass over them.
    for (CharacterBox* box : _characterBoxList) box->CloseBox();
}

void CharacterDrawPanel::BuildPrizeTable() {
    DataController* data = DataController::Instance();
    _gachaWeightTable.Clear();
    _picks.clear();
    int rows = kPrizeCount;
    int characterWeight = 0;
    if (!_inboxCharacterNumber.empty()) {
        const CharacterData* c = data->GetCharacterDataForKey(_inboxCharacterNumber);
        characterWeight = c ? c->appearance : 0;
        _gachaWeightTable.Add("C" + _inboxCharacterNumber, characterWeight);
        // The character takes one of the six places, leaving five for token rows. With no
        // character on offer all six are token rows.
        rows = kPrizeCount - 1;
    }
    // Only token rows are prizes of this draw: the box knows characters and tokens.
    WeightTable<const LottoData*> lotto;
    for (const LottoData* row : data->LottoDataList())
        if (row->type == 'T') lotto.Add(row, row->appearance);
    if (lotto.Count() < rows)
        Log::Error("ERROR!!! : the draw needs " + std::to_string(rows) + " token rows, the lottery table has " +
                   std::to_string(lotto.Count()));
    // Stops early when the lottery table has too few token rows, so the prize table may be shorter
    // than kPrizeCount.
    for (int i = 0; i < rows && lotto.Count() > 0; ++i) {
        const LottoData* row = lotto.RandomPop();
        // The row's weight counts twice: first for getting into the table, then again for being
        // picked out of it.
        _gachaWeightTable.Add(PrizeKey(*row), row->appearance);
    }
    // The copy is made before the first pick, so _prizeTable keeps showing the table as built
    // while PopPrize takes entries out of the working one.
    auto [keys, weights] = _gachaWeightTable.TableData();
    _prizeTable.clear();
    for (size_t i = 0; i < keys.size(); ++i) _prizeTable.emplace_back(keys[i], weights[i]);

    const float total = static_cast<float>(_gachaWeightTable.TotalWeight());
    float sums[3] = {0, 0, 0};
    // Groups token prizes by the first digit of the amount, so "T1" and "T10" both add to the
    // first sum. The sums serve only the log line below: a group weighing 50 out of a total of 200
    // is logged as 25 percent.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].size() > 1 && keys[i][0] == 'T' && keys[i][1] >= '1' && keys[i][1] <= '3')
            sums[keys[i][1] - '1'] += static_cast<float>(weights[i]);
    auto percent = [total](float w) { return Function::FloatToDigitString(total > 0 ? w / total * 100 : 0, 2); };
    Log::Info(Function::Format("확률(디버그) : {0} : {1}, {2} : {3}, {4} : {5}, {6} : {7}",
                               {"1", percent(sums[0]), "2", percent(sums[1]), "3", percent(sums[2]), "캐릭터",
                                percent(static_cast<float>(characterWeight))}));
}

// Takes the entry out of the table, so one visit cannot give the same entry twice, and notes its
// key in _picks.
ItemArgs CharacterDrawPanel::PopPrize() {
    const std::string key = _gachaWeightTable.RandomPop();
    _picks.push_back(key);
    return PrizeFromKey(key);
}

// Handles tokens and characters; the Gold item that PrizeFromKey gives for an unknown key adds
// nothing.
void CharacterDrawPanel::Grant(const ItemArgs& prize) {
    DataController* data = DataController::Instance();
    if (prize.type == ItemType::Token) {
        data->playerData.token += prize.count;
        data->RecordPlayerData(RecordDataType::EarnToken, prize.count, true);
    } else if (prize.type == ItemType::Character) {
        data->AddOpenedCharacterList(prize.number);
    }
}

// ------------------------------------------------------------------------------- picking

void CharacterDrawPanel::OnTouchBoxButton(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= _characterBoxList.size()) return;
    CharacterBox* box = _characterBoxList[static_cast<size_t>(idx)];
    // A box stays in Wait until its flight ends, so during the flight it is the hidden touch area
    // that stops another touch on it.
    if (box->state != BoxState::Wait) return;
    PlayButtonSound();
    DataController* data = DataController::Instance();
    // After the paid pick, another one needs lottoChance. It is cleared before the prize is taken,
    // so one unlock pays for one pick, and no gold or confirmation is involved.
    if (lottoCount != 0) {
        if (!data->lottoChance) {
            Log::Info("광고 유도 혹은 불가능 메세지");
            return;
        }
        data->lottoChance = false;
        const ItemArgs prize = PopPrize();
        _currentIdx = idx;
        Grant(prize);
        lottoCount += 1;
        Show(box->touchArea, false);
        StartRoutine(PickFlight(box, prize));
        return;
    }
    // The balance is looked at before the question is asked; the gold itself is spent in
    // SelectBox, after the player has said yes.
    if (!data->IsEnoughGold(kPickGold)) {
        if (_needMoreGoldPanel) {
            _needMoreGoldPanel->gameObject()->SetActive(true);
            _needMoreGoldPanel->OnCloseInputEventListener.Add([] { return true; });
        }
        return;
    }
    if (_selectRequestMessagePanel) {
        _selectRequestMessagePanel->gameObject()->SetActive(true);
        _selectRequestMessagePanel->SetRequestMessage(std::to_string(kPickGold));
        _selectRequestMessagePanel->OnRequestYesEventListener.Add(
            [this](const std::vector<std::any>&) { SelectBox(); });
        _selectRequestMessagePanel->OnRequestNoEventListener.Add(
            [this](const std::vector<std::any>&) { UnSelectBox(); });
    }
    // Only remembers which box was touched. SelectBox reads the index when the request is
    // accepted, and UnSelectBox puts it back to -1.
    _currentIdx = idx;
}

void CharacterDrawPanel::SelectBox() {
    // -1 means no box is waiting for an answer. After the pick the index is kept, because
    // TurnOnBox needs it once the reward panel has been answered.
    if (_currentIdx == -1) return;
    Show(_touchBlocker, true);
    DataController* data = DataController::Instance();
    data->UseGold(kPickGold, false);
    data->RecordPlayerData(RecordDataType::UseGold, kPickGold, false);
    data->RecordPlayerData(RecordDataType::GachaCount, 1, true);
    // Comes after UseGold so that the text shows the balance with the price already taken off.
    ResetPlayerGold();
    lottoCount += 1;
    const ItemArgs prize = PopPrize();
    Grant(prize);
    CharacterBox* box = _characterBoxList[static_cast<size_t>(_currentIdx)];
    Show(box->touchArea, false);
    StartRoutine(PickFlight(box, prize));
    Show(_selectRequestMessagePanel, false);
}

void CharacterDrawPanel::UnSelectBox() {
    Show(_selectRequestMessagePanel, false);
    _currentIdx = -1;
}

// The prize is passed by value because the routine goes on over many frames, long after the
// caller's local variable is gone.
Routine CharacterDrawPanel::PickFlight(CharacterBox* box, ItemArgs prize) {
    _isPicking = true;
    Transform& t = box->gameObject()->transform();
    // Place in the row and position are read before the box changes parent, since they are what
    // the end of the flight restores.
    const int sibling = t.GetSiblingIndex();
    const Vec3 home = t.localPosition;
    if (_selectBoxParent) t.SetParent(&_selectBoxParent->transform(), true);
    // The flight ends at the centre of the screen-wide layer it moves in.
    const Vec3 from = t.localPosition;
    const Vec3 to(0, 0, from.z);
    float f = 0;
    while (f < 1) {
        // Progress grows by 2 per second: a frame of 0.016 s adds 0.032, and the whole flight
        // takes half a second. The cap at 1 makes the last step land exactly on the centre at
        // scale 1.5, however long the frame was.
        f = std::min(1.0f, f + 2 * TimeController::Instance()->UIDeltaTime());
        t.localPosition = Lerp(from, to, f);
        const float s = Lerp(1.0f, 1.5f, f);
        t.localScale = Vec3(s, s, 1);
        co_await Wait::NextFrame();
    }
    if (_rewardPanel) {
        AdsManager::Instance()->rewardPanel = _rewardPanel->gameObject();
        _rewardPanel->gameObject()->SetActive(true);
        // The back key on the reward panel is its close button.
        _rewardPanel->OnCloseInputEventListener.Add([this] {
            OnTouchAdsCloseButton();
            return false;
        });
        _rewardPanel->PlayAnimation(prize);
    }
    // The box goes back to its place while hidden, behind the reward panel's reveal. The parent
    // has to be set before the sibling index, which counts among that parent's children, and
    // before the local position, which is relative to it.
    box->gameObject()->SetActive(false);
    if (_selectBoxOriginParent) t.SetParent(&_selectBoxOriginParent->transform(), false);
    t.SetSiblingIndex(sibling);
    t.localPosition = home;
    t.localScale = Vec3(1, 1, 1);
    // Setting the state to Open here keeps the box from being picked again this visit. The box is
    // hidden at this point, so TurnOnBox later shows it and plays the clip once more.
    box->OpenBox(prize);
    _isPicking = false;
}

// Called by both reward panel buttons, so the opened box is back in the row whichever one the
// player chooses.
void CharacterDrawPanel::TurnOnBox() {
    if (_currentIdx == -1) return;
    CharacterBox* box = _characterBoxList[static_cast<size_t>(_currentIdx)];
    box->gameObject()->SetActive(true);
    box->OpenBoxAnimation();
}

// --------------------------------------------------------------------- after the reveal

void CharacterDrawPanel::OnTouchAdsPlayButton() {
    Log::Info("OnTouchAdsPlayButton");
    Show(_touchBlocker, false);
    TurnOnBox();
    DataController* data = DataController::Instance();
    // Without a stored chance the video is started and the reward panel stays up. With one, after
    // exactly one pick, the panel is merely hidden: the chance is used up later, when
    // OnTouchBoxButton receives the next box.
    if (!data->lottoChance) {
        Log::Info("광고 보고 추가 획득");
        AdsManager::Instance()->ShowAds();
        return;
    }
    if (lottoCount != 1) {
        Log::Info("에러 : 골드로 1회 시도 후 가능합니다.");
        return;
    }
    // A video watched on an earlier visit still holds the extra pick: take it without another.
    Show(_rewardPanel, false);
}

void CharacterDrawPanel::OnTouchAdsCloseButton() {
    TurnOnBox();
    Show(_touchBlocker, false);
    // While the video button is still on offer, leaving would give up the extra pick, so the
    // player is asked first. Otherwise the panel closes at once.
    if (_adsButton && _adsButton->activeInHierarchy()) {
        Log::Info("OnTouchAdsCloseButton");
        ShowLeaveRequest();
        return;
    }
    OnTouchSingleCloseButton();
}

void CharacterDrawPanel::OnTouchCloseButton() {
    PlayButtonSound();
    if (_characterSelectPanel) _characterSelectPanel->CheckOwnCharacter();
    // A player who cannot pay for a pick leaves without a question; one who can is asked to
    // confirm.
    if (!DataController::Instance()->IsEnoughGold(kPickGold)) {
        OnTouchSingleCloseButton();
        return;
    }
    ShowLeaveRequest();
    Show(_touchBlocker, false);
}

// Yes hides the reward panel and the draw, then refreshes the select panel so that it shows what
// was won; no hides just the question. Without a request panel nothing happens and the draw stays
// open.
void CharacterDrawPanel::ShowLeaveRequest() {
    RequestMessagePanel* request = _adPassRequestMessagePanel;
    if (!request) return;
    request->gameObject()->SetActive(true);
    request->OnRequestYesEventListener.Add([this, request](const std::vector<std::any>&) {
        request->gameObject()->SetActive(false);
        Show(_rewardPanel, false);
        gameObject()->SetActive(false);
        if (_characterSelectPanel) _characterSelectPanel->CheckOwnCharacter();
    });
    request->OnRequestNoEventListener.Add(
        [request](const std::vector<std::any>&) { request->gameObject()->SetActive(false); });
}

void CharacterDrawPanel::OnTouchSingleCloseButton() {
    Log::Info("OnTouchSingleCloseButton");
    Show(_rewardPanel, false);
    gameObject()->SetActive(false);
    Show(_touchBlocker, false);
    // Drops the offered character from the saved data, so that the next visit chooses again.
    ResetDrawCharacter();
}

}  // namespace ob
