// The shop panel: the gold under the title, two tabs (the video offer, the packages), the pooled
// package rows, and the confirmation, need-gold and purchase-done panels over it.
#include "data/DataController.h"
#include "frame/CustomScrollView.h"
#include "frame/CustomText.h"
#include "frame/RequestMessagePanel.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/GoldItemContent.h"
#include "progression/PackageItemContent.h"
#include "progression/ShopPanel.h"
#include "scenes/HomePanels.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob::home_panels {

namespace {

constexpr Vec2 kFrame{980, 1500};
constexpr Vec2 kRow{880, 220};

// Switching the shadow off makes the text kit put the ink colour on the named text itself; with a
// shadow it would go to a child "Face" and the text would take the shadow's colour.
ui::TextStyle InkStyle(float size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    ui::TextStyle s;
    s.size = size;
    s.color = ui::kInk;
    s.alignment = alignment;
    s.shadow = false;
    return s;
}

// A label of up to two lines in `width` (the long English texts wrap).
template <class T>
T* Wrapped(T* text) {
    // The kit creates texts with horizontal overflow, so wrapping has to be set afterwards. The
    // argument's own type comes back, so a CustomText can still be stored as one.
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->lineSpacing = 0.95f;
    return text;
}

// A framed notice over the shop: an optional picture, a localized text and an OK button.
SimpleBackClosablePanel* AddNoticePanel(GameObject* parent, const std::string& name, const std::string& code, Vec2 size,
                                        Image** picture) {
    // Everything is placed from the panel's height, counted from its centre. With a height of 760,
    // `top` is 380, the picture sits at 190, the text at 0 and the button at -260; with 520 and no
    // picture the text stays at 60 and the button is at -140.
    GameObject* layer = ui::PanelLayer(parent, name, size);
    const float top = size.y * 0.5f;
    float textY = 60;
    // `picture` both asks for the picture and receives it; null means a notice without one. The
    // image is made with no sprite, for the caller to fill.
    if (picture) {
        *picture = ui::ImageAt(layer, "Image", nullptr, ui::kCenter, {0, top - 190}, {220, 220});
        textY = top - 380;
    }
    CustomText* text =
        Wrapped(ui::AddLocalText(layer, "MessageText", code, ui::kCenter, {0, textY}, {720, 120}, InkStyle(52)));
    Button* ok = ui::AddButton(layer, "OKButton", "ButtonGreen", ui::kCenter, {0, -top + 120}, {360, 140}, "13013");
    layer->SetActive(false);
    auto* panel = layer->AddComponent<SimpleBackClosablePanel>();
    panel->messageText = text;
    ok->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}

// Pointers into one request panel, which the panel's objects own and not this struct, so that the
// row opening it can change picture and price.
struct RequestParts {
    RequestMessagePanel* panel = nullptr;
    Image* image = nullptr;
    Text* price = nullptr;
};

// Builds the yes-or-no question of a purchase and returns the parts that differ from item to item.
// The picture has no sprite and the price no text until they are filled in.
RequestParts AddPurchaseRequestPanel(GameObject* parent) {
    RequestParts p;
    constexpr Vec2 size{820, 800};
    GameObject* layer = ui::PanelLayer(parent, "PurchaseRequestPanel", size);
    p.image = ui::ImageAt(layer, "Image", nullptr, ui::kCenter, {0, 200}, {220, 220});
    ui::ImageAt(layer, "GoldIcon", ui::Art("Icons", "Gold"), ui::kCenter, {-110, 40}, {70, 70});
    ui::TextStyle price = InkStyle(54, TextAnchor::MiddleLeft);
    price.color = Color::FromBytes(214, 150, 20);
    p.price = ui::AddText(layer, "PriceText", "", ui::kCenter, {60, 40}, {260, 80}, price);
    CustomText* question =
        Wrapped(ui::AddLocalText(layer, "RequestText", "13082", ui::kCenter, {0, -90}, {720, 110}, InkStyle(48)));
    Button* yes = ui::AddButton(layer, "YesButton", "ButtonGreen", ui::kCenter, {-180, -270}, {320, 140}, "13015");
    Button* no = ui::AddButton(layer, "NoButton", "ButtonRed", ui::kCenter, {180, -270}, {320, 140}, "13016");
    layer->SetActive(false);
    p.panel = layer->AddComponent<RequestMessagePanel>();
    // Filled in with the price by the row that opens it, so never re-translated on its own.
    question->autoTranslation = false;
    p.panel->requestMessageText = question;
    p.panel->isCloseYes = false;
    RequestMessagePanel* panel = p.panel;
    yes->onClick.Add([panel] { panel->OnTouchYesButton(); });
    no->onClick.Add([panel] { panel->OnTouchNoButton(); });
    return p;
}

GoldItemContent* BuildAdRow(GameObject* content, ShopPanel* shop) {
    RectTransform* r = ui::Rect(content, "AdItemContent", ui::kCenter, {0, 0}, kRow);
    ui::AddImage(r, ui::Art("UI", "ListBox"));
    GameObject* row = r->gameObject();
    ui::ImageAt(row, "ItemIcon", ui::Art("Icons", "GoldStack"), ui::kCenter, {-350, 0}, {140, 140});
    auto* ad = row->AddComponent<GoldItemContent>();
    ad->_shopPanel = shop;
    ad->_itemNameText = Wrapped(
        ui::AddText(row, "ItemNameText", "", ui::kCenter, {-55, 0}, {420, 150}, InkStyle(38, TextAnchor::MiddleLeft)));
    Button* watch = ui::AddButton(row, "AcceptButton", "ButtonYellow", ui::kCenter, {305, 0}, {220, 140});
    // The kit swaps sprites only if it finds a pressed one, and its disabled sprite is
    // "ButtonDisabled"; this button sets the swap outright and uses "ButtonGrey" instead.
    watch->transition = Selectable::Transition::SpriteSwap;
    watch->spriteState.pressedSprite = ui::Art("UI", "ButtonYellowPressed");
    watch->spriteState.disabledSprite = ui::Art("UI", "ButtonGrey");
    ad->acceptButton = watch;
    ad->buttonIcon = ui::AddIcon(watch->gameObject(), "Video", {0, 6}, 90);
    ad->adsTimeText = ui::AddText(watch->gameObject(), "AdsTimeText", "", ui::kCenter, {0, 6}, {200, 70}, InkStyle(40));
    // Icon and time share the same spot on the button, so the time starts hidden; show one only
    // while the other is hidden.
    ad->adsTimeText->gameObject()->SetActive(false);
    watch->onClick.Add([ad] { ad->OnTouchAdsButton(); });
    return ad;
}

// Builds the template for the package rows. It has no item of its own: icon, name and price are
// left blank, and its message panels are set later by BuildShopPanel.
GameObject* BuildPackageRow(GameObject* pool, ShopPanel* shop) {
    RectTransform* r = ui::Rect(pool, "SellContent", ui::kCenter, {0, 0}, kRow);
    ui::AddImage(r, ui::Art("UI", "ListBox"));
    GameObject* row = r->gameObject();
    auto* content = row->AddComponent<PackageItemContent>();
    content->_shopPanel = shop;
    content->_itemIconImage = ui::ImageAt(row, "ItemIcon", nullptr, ui::kCenter, {-350, 0}, {150, 150});
    content->_itemNameText = Wrapped(ui::AddLocalText(row, "ItemNameText", "", ui::kCenter, {-65, 0}, {400, 150},
                                                      InkStyle(40, TextAnchor::MiddleLeft)));
    Button* buy = ui::AddButton(row, "GoldButton", "ButtonGreen", ui::kCenter, {295, 0}, {250, 130});
    buy->spriteState.disabledSprite = ui::Art("UI", "ButtonGrey");
    content->_goldButton = buy;
    // Icon and price stand side by side: the icon spans -109 to -47 across the button, the price
    // box -42 to 118, inside the button's -125 to 125.
    ui::AddIcon(buy->gameObject(), "Gold", {-78, 6}, 62);
    ui::TextStyle price;
    price.size = 44;
    price.alignment = TextAnchor::MiddleLeft;
    content->_goldPriceText =
        ui::AddText(buy->gameObject(), "GoldPriceText", "", ui::kCenter, {38, 6}, {160, 70}, price);
    return row;
}

}  // namespace

// Builds the whole panel in one pass and returns it hidden. The shop component has to exist before
// the rows, which point back to it.
ShopPanel* BuildShopPanel(GameObject* parent, GameScene* scene) {
    GameObject* layer = ui::PanelLayer(parent, "ShopPanel", kFrame);
    ui::PanelTitle(layer, "13003", kFrame.y * 0.5f - 10);
    layer->SetActive(false);
    auto* shop = layer->AddComponent<ShopPanel>();
    shop->_gameScene = scene;

    ui::ImageAt(layer, "GoldPlate", ui::Art("UI", "NameTag"), ui::kCenter, {0, 560}, {420, 100});
    ui::ImageAt(layer, "GoldIcon", ui::Art("Icons", "Gold"), ui::kCenter, {-160, 560}, {90, 90});
    ui::TextStyle gold;
    gold.size = 54;
    gold.color = ui::kGold;
    gold.alignment = TextAnchor::MiddleRight;
    shop->_currentGoldText = ui::AddText(layer, "CurrentGoldText", "0", ui::kCenter, {50, 560}, {260, 90}, gold);

    Button* goldTab =
        ui::AddButton(layer, "GoldTabButton", "TabSelected", ui::kCenter, {-215, 420}, {420, 130}, "13085");
    Button* packageTab = ui::AddButton(layer, "PackageTabButton", "Tab", ui::kCenter, {215, 420}, {420, 130}, "13086");
    shop->_goldButton = goldTab;
    shop->_packageButton = packageTab;
    // Selected sprite first, plain one second, matching how the tabs are created above: the gold
    // tab starts as the selected one.
    shop->_buttonSpriteArray = {ui::Art("UI", "TabSelected"), ui::Art("UI", "Tab")};

    // Both list views take the same rectangle, from 350 down to -710: just under the tabs, whose
    // lower edge is at 355, and above the frame's lower edge at -750.
    GameObject* goldView = ui::Rect(layer, "GoldScrollView", ui::kCenter, {0, -180}, {900, 1060})->gameObject();
    auto* goldScroll = goldView->AddComponent<CustomScrollView>();
    RectTransform* goldContent = AddListView(goldView, goldScroll, "View", {0, 0}, {900, 1060}, 16);
    shop->_goldScrollView = goldScroll;
    shop->_adItemContent = BuildAdRow(goldContent->gameObject(), shop);

    GameObject* packageView = ui::Rect(layer, "PackageScrollView", ui::kCenter, {0, -180}, {900, 1060})->gameObject();
    auto* packageScroll = packageView->AddComponent<CustomScrollView>();
    RectTransform* packageContent = AddListView(packageView, packageScroll, "View", {0, 0}, {900, 1060}, 16);
    shop->_packageScrollView = packageScroll;
    shop->_packageContentParent = packageContent->gameObject();

    // An inactive parent keeps the template row out of sight, whatever the row's own active flag
    // says.
    GameObject* pool = ui::Rect(layer, "Pool", ui::kCenter, {0, 0}, {0, 0})->gameObject();
    pool->SetActive(false);
    GameObject* base = BuildPackageRow(pool, shop);
    shop->_packageItemContentBase = base;
    // One icon is added per item in the list's order, so both can be read with the same index. An
    // item named "X" gets the sprite "Sprites/DecoIcons/XIcon". The items are read here, so
    // DataController has to hold them before the shop is built.
    for (const ShopItemData* row : DataController::Instance()->DecoItemList())
        shop->_packageIconSpriteList.push_back(ui::Art("DecoIcons", row->name + "Icon"));

    Button* close = AddCloseButton(layer, kFrame);
    close->onClick.Add([shop] { shop->OnTouchCloseButton(); });
    goldTab->onClick.Add([scene, shop] {
        scene->PlayUIButtonSound();
        shop->OpenGoldScrollView();
    });
    packageTab->onClick.Add([scene, shop] {
        scene->PlayUIButtonSound();
        shop->OpenPackageScrollView();
    });

    // The message panels the package rows open, over the whole shop.
    auto* row = base->GetComponent<PackageItemContent>();
    // Created after everything else on the layer, so they are drawn over it. Only the template row
    // is wired, so this has to be done before rows are made from it.
    RequestParts request = AddPurchaseRequestPanel(layer);
    row->_purchaseRequestMessagePanel = request.panel;
    row->_purchasePanelImage = request.image;
    row->_purchasePriceText = request.price;
    row->_needGoldPanel = AddNoticePanel(layer, "NeedGoldPanel", "13080", {820, 520}, nullptr);
    Image* doneImage = nullptr;
    row->_purchaseEndPanel = AddNoticePanel(layer, "PurchaseEndPanel", "13083", {820, 760}, &doneImage);
    row->_purchaseEndImage = doneImage;
    return shop;
}

}  // namespace ob::home_panels
