// One package row of the shop: a decoration set sold for gold. The buy button asks for a
// confirmation (or says that gold is short); yes pays the full price and gives the set's items
// the player does not own yet. A set owned whole cannot be bought again.
#pragma once

#include <string>

#include "data/ShopItemData.h"
#include "platform/core/Component.h"

namespace ob {

class Button;
class CustomText;
class Image;
class RequestMessagePanel;
class ShopPanel;
class SimpleBackClosablePanel;
class Text;

class PackageItemContent : public Copyable<PackageItemContent> {
public:
    Ref<ShopPanel> _shopPanel;
    Ref<Image> _itemIconImage;
    Ref<CustomText> _itemNameText;
    Ref<Button> _goldButton;
    Ref<Text> _goldPriceText;
    ShopItemData _itemData;
    Ref<SimpleBackClosablePanel> _needGoldPanel;
    Ref<RequestMessagePanel> _purchaseRequestMessagePanel;
    Ref<Image> _purchasePanelImage;
    Ref<Text> _purchasePriceText;
    Ref<SimpleBackClosablePanel> _purchaseEndPanel;
    Ref<Image> _purchaseEndImage;
    int setNumber = -1;

    void SetItemContent(const ShopItemData& data);
    void SetLocalizeName();
    void CheckAlreadyOwn();
    void OnTouchPurchaseByGoldButton();

    std::string TypeName() const override { return "PackageItemContent"; }

protected:
    void Awake() override;

private:
    void PurchaseByGold();
};

}  // namespace ob
