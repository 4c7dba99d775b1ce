// The decorated home planet: one sprite renderer per location (0 to 5) shows the placed item's
// planet picture at the depth −layoutValue, and while six items of one set are placed the set's
// pieces (location-6 items) show on the set-piece renderers. It keeps its own copy of the placed
// list, taken from the decoration state before the first frame and again after each save.
#pragma once

#include <string>
#include <vector>

#include "data/PlanetDecoItemData.h"
#include "platform/core/Component.h"

namespace ob {

class PlanetDecoPanel;
class SpriteRenderer;
class SpriteStorage;

class PlanetDecoSystem : public Copyable<PlanetDecoSystem> {
public:
    std::vector<Ref<SpriteRenderer>> planetDecoItemRendererList;  // index = location
    std::vector<Ref<SpriteRenderer>> setItemRendererList;         // index = piece of the set's list
    std::vector<PlanetDecoItemData> planetDecoItemList;
    Ref<SpriteStorage> planetDecoSpriteStorage;
    Ref<PlanetDecoPanel> planetDecoPlanel;

    // The complete set's number: six placed items of one set other than 0; else 0.
    int ActivatedBuff() const { return ActivatedBuffOf(planetDecoItemList); }
    static int ActivatedBuffOf(const std::vector<PlanetDecoItemData>& placed);

    // An owned item was placed: it takes the place of the item at its location, if any.
    void ChangeItem(const PlanetDecoItemData& itemData);
    void RemoveItem(const PlanetDecoItemData& itemData);
    // Writes the decoration state and copies its placed list again.
    void SaveData();
    // Copies the stored placed list and shows it (a planet that did not make the change).
    void ReloadFromState();
    void ShowDecoration();

    std::string TypeName() const override { return "PlanetDecoSystem"; }

protected:
    void Start() override { ReloadFromState(); }
};

}  // namespace ob
