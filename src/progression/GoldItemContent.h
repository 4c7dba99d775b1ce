// The shop's video offer row: the watch button with its icon, the waiting-time text shown while
// the offer is closed, and the label with the number of videos left today. The ad manager writes
// the label through IShopAdsTarget when a shop video has been watched.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "services/AdsManager.h"

namespace ob {

class Button;
class Image;
class ShopPanel;
class Text;

class GoldItemContent : public Copyable<GoldItemContent>, public IShopAdsTarget {
public:
    Ref<Button> acceptButton;
    Ref<Image> buttonIcon;
    Ref<Text> adsTimeText;
    Ref<Text> _itemNameText;
    Ref<ShopPanel> _shopPanel;

    // On: icon white and the button interactable; off: icon at alpha 160 and not interactable.
    void OnOffButton(bool isOn);
    void SetNameText(const std::string& text) override;
    void OnTouchAdsButton();

    std::string TypeName() const override { return "GoldItemContent"; }

protected:
    void OnDestroy() override;
};

}  // namespace ob
