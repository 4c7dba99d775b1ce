// One entry of the decoration list: the item's icon and name, coloured by its state (black icon
// on grey: not owned and not pressable; white on white: owned; white on grey: placed), and the
// "new" mark of an item won and not yet touched. A tap places the item or takes it off.
#pragma once

#include <string>

#include "data/PlanetDecoItemData.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class Button;
class GameObject;
class Image;
class PlanetDecoPanel;
class PlanetDecoSystem;
class Text;

class DecoItemButton : public Copyable<DecoItemButton> {
public:
    Ref<PlanetDecoPanel> _planetDecoPanel;
    Ref<PlanetDecoSystem> _planetDecoSystem;
    Ref<Button> _selectButton;
    Ref<Image> _itemImage;
    Ref<Image> _buttonImage;
    Ref<Text> _nameText;
    Ref<GameObject> _newImage;
    bool isUsed = false;
    int itemState = 0;

    const PlanetDecoItemData& DecoItemData() const { return _decoItemData; }

    void SetItemData(const PlanetDecoItemData& data, SpritePtr sp);
    void SetButton();
    void OnTouchSelectButton();

    std::string TypeName() const override { return "DecoItemButton"; }

protected:
    // Each copy listens to its own button (a copied listener would still call the template).
    void Awake() override;

private:
    void SetName();

    PlanetDecoItemData _decoItemData;
};

}  // namespace ob
