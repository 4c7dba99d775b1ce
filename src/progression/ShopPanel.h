// The shop: a back-closable panel with two tabs. The gold tab holds the rewarded-video offer (200
// gold, ten a day, ten minutes apart); the package tab lists the decoration sets sold for gold.
// The panel shows the player's gold and follows every gold change while it is registered with
// the data controller. The package rows are built afresh on each opening from a pool.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/GoldDisplay.h"
#include "frame/BackClosePanel.h"
#include "frame/PanelHost.h"
#include "platform/core/DateTime.h"
#include "platform/render/Sprite.h"

namespace ob {

class Button;
class CustomScrollView;
class GoldItemContent;
class PackageItemContent;
class Text;
class DailyRecordData;

class ShopPanel : public Copyable<ShopPanel, BackClosePanel>, public GoldDisplay {
public:
    static constexpr int kDailyAds = 10;

    Ref<Component> _gameScene;  // dynamic type PanelHost
    PanelHost* Host() const { return dynamic_cast<PanelHost*>(_gameScene.get()); }
    bool isCallByHome = true;
    static constexpr int kAdsWaitSec = 600;
    int _adsWaitSec = kAdsWaitSec;
    std::map<std::string, SpritePtr> _itemSpriteDictionary;
    Ref<CustomScrollView> _goldScrollView;
    Ref<CustomScrollView> _packageScrollView;
    Ref<GoldItemContent> _adItemContent;
    Ref<GameObject> _packageItemContentBase;
    Ref<GameObject> _packageContentParent;
    std::vector<SpritePtr> _packageIconSpriteList;
    std::vector<Ref<PackageItemContent>> _packageItemContentList;
    std::vector<Ref<PackageItemContent>> _packageItemContentPool;
    Ref<Text> _currentGoldText;
    std::vector<SpritePtr> _buttonSpriteArray;  // tab looks: 0 selected, 1 not
    Ref<Button> _goldButton;
    Ref<Button> _packageButton;

    void OpenGoldScrollView();
    void OpenPackageScrollView();
    void OnTouchCloseButton();
    void SetAdItemName();
    void ResetPlayerGold() override;

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override;

    // Seconds until the next shop video may be watched, as the offer counts them: 0 once the
    // pause after the last video is over; after the day's last video, until local midnight.
    static double AdsWaitSeconds(const DailyRecordData& daily, const DateTime& now, int adsWaitSec);

    std::string TypeName() const override { return "ShopPanel"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetPackageList();
    PackageItemContent* GetUnusedPackageItemContent();
    void ShowTab(bool gold);

    long long _shownWaitSeconds = -1;  // the count-down's text is rewritten once a second
};

}  // namespace ob
