/*
 * Runs the shop's two tabs, its gold display and the count-down to the next rewarded video.
 * OnEnable refreshes the offer, builds the package rows, opens the gold tab and registers the
 * panel with the data controller and its ad row with the ads manager. From then on Update sets the
 * ad button from today's record and the clock. OnDisable hides the package rows, which is what
 * frees them for the next opening.
 */
#include "progression/ShopPanel.h"

#include <algorithm>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomScrollView.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/GoldItemContent.h"
#include "progression/PackageItemContent.h"
#include "progression/QuestController.h"
#include "services/AdsManager.h"

namespace ob {

namespace {

// The search goes on behind the inserted text, so a `to` that contains `from` does not loop.
// `from` must not be empty, as an empty string is found at each position.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// Indexes the icons by sprite name for SetPackageList, which looks for the row's name plus "Icon":
// a row named "Sofa" needs a sprite named "SofaIcon". Of two sprites with one name the later wins.
void ShopPanel::Awake() {
    for (const SpritePtr& sprite : _packageIconSpriteList)
        if (sprite) _itemSpriteDictionary[sprite->name] = sprite;
}

void ShopPanel::OnEnable() {
    // No real wait is -1, so the first count-down after opening writes its text.
    _shownWaitSeconds = -1;
    SetAdItemName();
    AdsManager::Instance()->SetAdType(RewardType::Shop, 0);
    SetPackageList();
    OpenGoldScrollView();
    ResetPlayerGold();
    DataController::Instance()->shopPanel = this;
    AdsManager::Instance()->shopAdsTarget = _adItemContent.get();
    BackClosableStack::Current().PushBackCloseStack(this, isCallByHome);
    if (PanelHost* scene = Host(); scene && isCallByHome) scene->PlayOnOffPanelAnimation(true);
    OpenGoldScrollView();
    ResetPlayerGold();
}

void ShopPanel::OnDisable() {
    for (auto& row : _packageItemContentList)
        if (PackageItemContent* r = row.get()) r->gameObject()->SetActive(false);
    // Only the in-use list is emptied; the pool keeps its references, and the rows hidden above
    // count as free there.
    _packageItemContentList.clear();
    if (AdsManager::Exists()) {
        AdsManager* ads = AdsManager::Instance();
        // A target that has been set to another row in the meantime is left in place.
        if (ads->shopAdsTarget == _adItemContent.get()) ads->shopAdsTarget = nullptr;
    }
}

void ShopPanel::SetPackageList() {
    for (const ShopItemData* row : DataController::Instance()->DecoItemList()) {
        PackageItemContent* content = GetUnusedPackageItemContent();
        if (!content) return;
        // Must happen before the next row is asked for: GetUnusedPackageItemContent takes an
        // inactive row for a free one and would hand out this one again.
        content->gameObject()->SetActive(true);
        _packageItemContentList.emplace_back(content);
        int number = 0;
        try {
            // The last digit is the set number, so "23" gives 3. Text without a leading number, or
            // a number too large for an int, makes stoi throw and gives 0, which switches the buy
            // button off below.
            number = std::stoi(row->number);
        } catch (...) {
            number = 0;
        }
        content->setNumber = number % 10;
        if (Image* icon = content->_itemIconImage.get()) {
            auto it = _itemSpriteDictionary.find(row->name + "Icon");
            icon->sprite = it == _itemSpriteDictionary.end() ? nullptr : it->second;
        }
        // A pooled row may have shown an owned set before: only set 0 is never for sale.
        if (Button* buy = content->_goldButton.get()) buy->SetInteractable(content->setNumber != 0);
        // Comes last so that the resets above cannot overwrite what it sets on the row.
        content->SetItemContent(*row);
    }
}

// Being inactive is the only mark of a free row. A new copy joins the pool at once, so the pool
// holds the rows in use as well; null means there is no template or it lacks the component.
PackageItemContent* ShopPanel::GetUnusedPackageItemContent() {
    for (auto& row : _packageItemContentPool)
        if (PackageItemContent* r = row.get(); r && !r->gameObject()->activeSelf()) return r;
    GameObject* base = _packageItemContentBase.get();
    if (!base) return nullptr;
    GameObject* copy = GameObject::Instantiate(*base, _packageContentParent.get());
    copy->name = "SellContent";
    copy->transform().localScale = Vec3(1, 1, 0);
    auto* content = copy->GetComponent<PackageItemContent>();
    if (!content) return nullptr;
    _packageItemContentPool.emplace_back(content);
    return content;
}

void ShopPanel::SetAdItemName() {
    const std::string name =
        ReplaceAll(LocalizeController::Instance()->GetText("13096"), "|X|", std::to_string(AdsManager::kShopGold));
    // After three videos the label ends in "(7/10)". The 10 there is fixed text, so a change of
    // kDailyAds has to be made in the format too.
    const int left = kDailyAds - QuestController::Instance()->DailyRecordData().dailyAdsCount;
    if (GoldItemContent* row = _adItemContent.get())
        row->SetNameText(Function::Format("{0}({1}/10)", {name, std::to_string(left)}));
}

void ShopPanel::ResetPlayerGold() {
    if (Text* t = _currentGoldText.get()) t->SetText(std::to_string(DataController::Instance()->playerData.gold));
}

double ShopPanel::AdsWaitSeconds(const DailyRecordData& daily, const DateTime& now, int adsWaitSec) {
    // With the day's videos used up the pause no longer counts, only the time to midnight: at
    // 23:59:00 the result is 60.
    if (daily.dailyAdsCount >= kDailyAds) {
        const DateTime midnight = now.Date().AddTicks(TimeSpan::TicksPerDay);
        return (midnight - now).TotalSeconds();
    }
    const double elapsed = Function::GetFlowTime(now, daily.shopAdsTime).TotalSeconds();
    if (elapsed >= adsWaitSec) return 0;
    // With a pause of 600 and 150 seconds gone, 450 remain. A last video that lies in the future
    // counts as 0 seconds gone, so the wait never exceeds the pause.
    return adsWaitSec - std::max(0.0, elapsed);
}

void ShopPanel::Update() {
    GoldItemContent* row = _adItemContent.get();
    if (!row) return;
    const DailyRecordData& daily = QuestController::Instance()->DailyRecordData();
    const DateTime now = DateTime::Now();
    // Right after a video (or with a clock set back) the offer is left as it stands.
    if (daily.dailyAdsCount < kDailyAds && Function::GetFlowTime(now, daily.shopAdsTime).Ticks() <= 0) return;
    const double wait = AdsWaitSeconds(daily, now, _adsWaitSec);
    Button* button = row->acceptButton.get();
    Text* time = row->adsTimeText.get();
    Image* icon = row->buttonIcon.get();
    if (wait <= 0) {
        // Forgets the last shown second, so that the next count-down writes its text even if it
        // starts at the same value.
        _shownWaitSeconds = -1;
        const bool ready = AdsManager::Instance()->IsReady();
        if (time) time->gameObject()->SetActive(false);
        if (icon) icon->gameObject()->SetActive(true);
        // The pause being over is not enough: the button also depends on the ads manager having a
        // video ready.
        row->OnOffButton(ready);
        return;
    }
    if (button) button->SetInteractable(false);
    if (time) time->gameObject()->SetActive(true);
    if (icon) icon->gameObject()->SetActive(false);
    // Dropping the fraction lets the text change once per second although Update runs each frame:
    // 449.7 and 449.2 both show as 00:07:29.
    const auto seconds = static_cast<long long>(wait);
    if (!time || seconds == _shownWaitSeconds) return;
    _shownWaitSeconds = seconds;
    const FullTime t = Function::SecToFullTime(seconds);
    time->SetText(TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second));
}

void ShopPanel::ShowTab(bool gold) {
    CustomScrollView* shown = (gold ? _goldScrollView : _packageScrollView).get();
    CustomScrollView* hidden = (gold ? _packageScrollView : _goldScrollView).get();
    if (shown) {
        shown->ResetScroll();
        // Our lists hang from the top of their view: back at the origin means the first row on top.
        if (ScrollRect* scroll = shown->scrollRect.get()) scroll->SetVerticalNormalizedPosition(1);
        shown->gameObject()->SetActive(true);
    }
    if (hidden) hidden->gameObject()->SetActive(false);
    // Leaves a button alone when its sprite is missing from the array or its target graphic is not
    // an Image.
    auto look = [this](Button* b, size_t index) {
        if (!b || index >= _buttonSpriteArray.size()) return;
        if (auto* image = dynamic_cast<Image*>(b->targetGraphic.get())) image->sprite = _buttonSpriteArray[index];
    };
    look(_goldButton.get(), gold ? 0 : 1);
    look(_packageButton.get(), gold ? 1 : 0);
}

void ShopPanel::OpenGoldScrollView() { ShowTab(true); }
void ShopPanel::OpenPackageScrollView() { ShowTab(false); }

void ShopPanel::OnTouchCloseButton() {
    gameObject()->SetActive(false);
    PanelHost* scene = Host();
    if (!scene) return;
    scene->PlayUIButtonSound();
    scene->TraceStackForPanelClose();
}

bool ShopPanel::GetCloseInput() {
    OnTouchCloseButton();
    return true;
}

bool ShopPanel::IsOpened() { return gameObject()->activeSelf(); }

// Goes back to the gold tab even if the package tab was open, and rereads the gold, which may have
// changed meanwhile.
void ShopPanel::ResetWhenFrontStackClosed() {
    OpenGoldScrollView();
    ResetPlayerGold();
}

}  // namespace ob
