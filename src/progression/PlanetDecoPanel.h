// The decoration screen: the decorated planet, a pooled list of item buttons filtered by location
// tab (−1 all, 0 to 5 one location), the tabs' "new" marks, the panel of buff texts (one slot per
// location and a last one for the set bonus) and the way to the decoration draw.
#pragma once

#include <string>
#include <vector>

#include "data/PlanetDecoItemData.h"
#include "frame/BackClosePanel.h"
#include "platform/core/Event.h"

namespace ob {

class CustomScrollView;
class DecoItemButton;
class DecoItemDrawPanel;
class GameObject;
class PlanetDecoSystem;
class RectTransform;
class SpriteStorage;
class Text;

class PlanetDecoPanel : public Copyable<PlanetDecoPanel, BackClosePanel> {
public:
    static constexpr float kReferenceWidth = 1440;
    static constexpr float kReferenceHeight = 3040;

    std::vector<Ref<DecoItemButton>> _decoItemPoolList;
    Ref<DecoItemDrawPanel> _decoItemDrawPanel;
    Ref<DecoItemButton> _originItem;
    Ref<PlanetDecoSystem> _planetDecoSystem;
    Ref<GameObject> _planetBase;  // holds the planet; fitted to the screen on creation
    Ref<SpriteStorage> _decoItemIconSpriteStorage;
    Ref<CustomScrollView> _itemScrollview;
    Ref<GameObject> _viewContent;
    std::vector<Ref<RectTransform>> _buttonTouchedImageRTList;    // index = location + 1
    std::vector<Ref<GameObject>> _newLocationItemAlarmImageList;  // index = location
    Ref<RectTransform> _buttonTouchedImageRT;
    std::vector<Ref<Text>> _setEffectTextList;
    std::vector<Ref<GameObject>> _setEffectEmptyObjectList;
    Ref<GameObject> _setEffectPanelObject;
    // Told when the panel closes, so that other views of the planet show the new placement.
    Event<> OnPanelClosedListener;

    void SetNewItemAlarm();
    void OffItemButton(const PlanetDecoItemData& itemData);
    void ResetAllItemButton();
    void OnTouchShowItemList(int val);
    void OnOffSetEffectPanel();
    void SetEffectSetting();
    void OnTouchOpenGachaButton();
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override;

    int currentItemType() const { return _currentItemType; }
    // The buttons of the current list, in list order.
    std::vector<DecoItemButton*> UsedButtons() const;
    // "|X|" of a buff text filled with the value in its shortest decimal form (5, 0.5).
    static std::string BuffText(const std::string& localizedText, float value);
    // The planet holder's scale factor for a screen of w x h pixels.
    static float FitFactor(float w, float h) { return h / (kReferenceHeight * w / kReferenceWidth); }

    std::string TypeName() const override { return "PlanetDecoPanel"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    DecoItemButton* GetUnusedItemButton();

    int _currentItemType = 0;
    bool _isStarted = false;
};

}  // namespace ob
