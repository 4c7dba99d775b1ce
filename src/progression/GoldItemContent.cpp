/*
 * Drives the video offer row: it switches the button, writes the label and starts the ad, and
 * takes itself out of the ad manager when destroyed.
 */
#include "progression/GoldItemContent.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/ShopPanel.h"

namespace ob {

void GoldItemContent::OnOffButton(bool isOn) {
    if (Image* icon = buttonIcon.get()) icon->color = isOn ? Color::White() : Color(1, 1, 1, 0.627451f);
    if (Button* button = acceptButton.get()) button->SetInteractable(isOn);
}

void GoldItemContent::SetNameText(const std::string& text) {
    if (Text* t = _itemNameText.get()) t->SetText(text);
}

void GoldItemContent::OnTouchAdsButton() {
    AdsManager::Instance()->ShowAds();
    if (ShopPanel* shop = _shopPanel.get()) shop->SetAdItemName();
}

// Clears the target only if it is still this row, so another row registered since keeps its place.
void GoldItemContent::OnDestroy() {
    // The ad manager outlives the scene: it must not keep a row that is gone.
    if (AdsManager* ads = AdsManager::Exists() ? AdsManager::Instance() : nullptr; ads && ads->shopAdsTarget == this)
        ads->shopAdsTarget = nullptr;
}

}  // namespace ob
