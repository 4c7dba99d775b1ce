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
    PlanetDecoPanel* _planetDecoPanel = nullptr;
    PlanetDecoSystem* _planetDecoSystem = nullptr;
    Button* _selectButton = nullptr;
    Image* _itemImage = nullptr;
    Image* _buttonImage = nullptr;
    Text* _nameText = nullptr;
    GameObject* _newImage = nullptr;
    bool isUsed = false;
    int itemState = 0;

    const PlanetDecoItemData& DecoItemData() const { return _decoItemData; }

    void SetItemData(const PlanetDecoItemData& data, SpritePtr sp);
    void SetButton();
    void OnTouchSelectButton();

    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "DecoItemButton"; }

protected:
    // Each copy listens to its own button (a copied listener would still call the template).
    void Awake() override;

private:
    void SetName();

    PlanetDecoItemData _decoItemData;
};

}  // namespace ob
