/*
 * Fills one shop row from its record and carries a purchase from the button press to the saved
 * result. A press with enough gold opens the request panel, whose yes listener runs
 * PurchaseByGold; otherwise the panel about missing gold is shown. setNumber names the set that is
 * checked and handed out, and it is not part of the record, so it must be set before
 * SetItemContent.
 */
#include "progression/PackageItemContent.h"

#include <any>
#include <vector>

#include "data/DataController.h"
#include "frame/CustomText.h"
#include "frame/PanelHost.h"
#include "frame/RequestMessagePanel.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/ShopPanel.h"

namespace ob {

namespace {

// A message panel shown by the shop closes on the back key as on its button.
void ShowClosable(SimpleBackClosablePanel* panel) {
    if (!panel) return;
    panel->gameObject()->SetActive(true);
    panel->OnCloseInputEventListener.Add([] { return true; });
}

}  // namespace

void PackageItemContent::Awake() {
    // Bound here rather than in the template, so each copy's button buys its own package.
    if (Button* button = _goldButton.get()) button->onClick.Add([this] { OnTouchPurchaseByGoldButton(); });
}

void PackageItemContent::SetItemContent(const ShopItemData& data) {
    _itemData = data;
    // The code has to be in place before SetLocalizeName, which translates whatever code the text
    // holds.
    if (CustomText* name = _itemNameText.get()) name->localizeCode = data.localizeCode;
    SetLocalizeName();
    if (Text* price = _goldPriceText.get()) price->SetText(std::to_string(data.goldPrice));
    CheckAlreadyOwn();
}

void PackageItemContent::SetLocalizeName() {
    if (CustomText* name = _itemNameText.get()) name->Translate();
}

// This only ever switches the button off, when the whole set is owned; nothing in this class
// switches it on again.
void PackageItemContent::CheckAlreadyOwn() {
    DataController* data = DataController::Instance();
    if (data->planetDecoStateData.IsOwnSetItems(setNumber, *data))
        if (Button* button = _goldButton.get()) button->SetInteractable(false);
}

void PackageItemContent::OnTouchPurchaseByGoldButton() {
    if (PanelHost* host = PanelHost::Current()) host->PlayUIButtonSound();
    DataController* data = DataController::Instance();
    Image* icon = _itemIconImage.get();
    if (data->IsEnoughGold(_itemData.goldPrice)) {
        // The request panel is shared through references, so its price and picture, and the
        // picture of the closing message, are overwritten with this row's before it is shown.
        if (Text* price = _purchasePriceText.get(); price && _goldPriceText.get()) price->SetText(_goldPriceText->text);
        if (Image* image = _purchasePanelImage.get(); image && icon) image->sprite = icon->sprite;
        if (Image* image = _purchaseEndImage.get(); image && icon) image->sprite = icon->sprite;
        if (RequestMessagePanel* request = _purchaseRequestMessagePanel.get()) {
            // The listeners hold weak references because the answer comes later, when the row or
            // the panel may be gone; they then do nothing.
            WeakRef<PackageItemContent> self(this);
            request->OnRequestYesEventListener.Add([self](const std::vector<std::any>&) {
                if (PackageItemContent* row = self.get()) row->PurchaseByGold();
            });
            WeakRef<RequestMessagePanel> panel(request);
            request->OnRequestNoEventListener.Add([panel](const std::vector<std::any>&) {
                if (RequestMessagePanel* p = panel.get()) p->gameObject()->SetActive(false);
            });
            request->gameObject()->SetActive(true);
            request->SetRequestMessage(std::to_string(_itemData.goldPrice));
        }
    } else {
        ShowClosable(_needGoldPanel.get());
    }
    // At this point a request has only been opened; the purchase itself makes its own check
    // afterwards.
    CheckAlreadyOwn();
}

// Runs only from the yes answer, after the gold check in OnTouchPurchaseByGoldButton; there is no
// second check here.
void PackageItemContent::PurchaseByGold() {
    DataController* data = DataController::Instance();
    // The full price, whatever part of the set is owned already.
    data->UseGold(_itemData.goldPrice, true);
    for (const PlanetDecoItemData* item : data->GetSetItemDatas(setNumber)) {
        data->planetDecoStateData.GetItem(item->number, *data, true);
        data->newItemList.push_back(item->number);
    }
    if (ShopPanel* shop = _shopPanel.get()) shop->ResetPlayerGold();
    // These saves come after both the payment and the handing out of the items, so they write the
    // finished purchase.
    data->SavePlayerData();
    data->SavePlanetDecoStateData();
    if (RequestMessagePanel* request = _purchaseRequestMessagePanel.get()) request->gameObject()->SetActive(false);
    ShowClosable(_purchaseEndPanel.get());
    // With the set now owned whole, this disables the buy button, which the check made at the
    // press could not do.
    CheckAlreadyOwn();
}

}  // namespace ob
