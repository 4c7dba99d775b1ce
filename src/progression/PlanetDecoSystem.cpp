/*
 * Holds a working copy of the placed decorations and draws it on the planet's renderers.
 * ChangeItem and RemoveItem edit only this copy and redraw. SaveData and ReloadFromState overwrite
 * it with the list from the decoration state, so an edit that has not reached that state by then
 * is dropped.
 */
#include "progression/PlanetDecoSystem.h"

#include <algorithm>
#include "platform/core/GameObject.h"

#include "data/DataController.h"
#include "frame/SpriteStorage.h"
#include "platform/render/SpriteRenderer.h"
#include "progression/PlanetDecoPanel.h"

namespace ob {

int PlanetDecoSystem::ActivatedBuffOf(const std::vector<PlanetDecoItemData>& placed) {
    return PlanetDecoStateData::ActiveSet(placed);
}

void PlanetDecoSystem::ChangeItem(const PlanetDecoItemData& itemData) {
    auto same = std::find_if(planetDecoItemList.begin(), planetDecoItemList.end(),
                             [&](const PlanetDecoItemData& p) { return p.location == itemData.location; });
    if (same != planetDecoItemList.end()) {
        // Copied before the slot is overwritten, because the panel needs the old item to switch
        // its button off.
        const PlanetDecoItemData replaced = *same;
        *same = itemData;
        if (planetDecoPlanel) {
            planetDecoPlanel->OffItemButton(replaced);
            planetDecoPlanel->ResetAllItemButton();
        }
    } else {
        planetDecoItemList.push_back(itemData);
        // Keeps the copy ascending by location after an append; a replacement keeps its slot and
        // needs no sort.
        std::stable_sort(
            planetDecoItemList.begin(), planetDecoItemList.end(),
            [](const PlanetDecoItemData& a, const PlanetDecoItemData& b) { return a.location < b.location; });
    }
    ShowDecoration();
}

void PlanetDecoSystem::RemoveItem(const PlanetDecoItemData& itemData) {
    // Matches by item number, not location, so an item that is no longer placed removes nothing
    // and only causes a redraw.
    auto it = std::find_if(planetDecoItemList.begin(), planetDecoItemList.end(),
                           [&](const PlanetDecoItemData& p) { return p.number == itemData.number; });
    if (it != planetDecoItemList.end()) planetDecoItemList.erase(it);
    ShowDecoration();
}

void PlanetDecoSystem::SaveData() {
    DataController* data = DataController::Instance();
    data->SavePlanetDecoStateData();
    planetDecoItemList = data->planetDecoStateData.CurrentPlanetDecoItemList(*data);
}

void PlanetDecoSystem::ReloadFromState() {
    DataController* data = DataController::Instance();
    planetDecoItemList = data->planetDecoStateData.CurrentPlanetDecoItemList(*data);
    ShowDecoration();
}

void PlanetDecoSystem::ShowDecoration() {
    auto sprite = [this](const std::string& key) {
        return planetDecoSpriteStorage ? planetDecoSpriteStorage->GetSpriteForKey(key) : SpritePtr();
    };
    // All pictures are cleared first, so a location whose item was removed ends without a sprite
    // and is disabled by the loop below.
    for (SpriteRenderer* r : planetDecoItemRendererList)
        if (r) r->sprite = nullptr;
    for (const PlanetDecoItemData& item : planetDecoItemList) {
        if (item.location < 0 || static_cast<size_t>(item.location) >= planetDecoItemRendererList.size()) continue;
        if (SpriteRenderer* r = planetDecoItemRendererList[static_cast<size_t>(item.location)]) {
            r->sprite = sprite(item.key);
            // Negated, so a larger layoutValue gets a lower order: 3 becomes -3, below the -1 of
            // an item with 1.
            r->sortingOrder = -item.layoutValue;
        }
    }
    for (SpriteRenderer* r : planetDecoItemRendererList)
        if (r) r->SetEnabled(r->sprite != nullptr);

    // Set pieces are hidden before the set is checked, so breaking a set also removes its pieces
    // despite the early return.
    for (SpriteRenderer* r : setItemRendererList)
        if (r) {
            r->sprite = nullptr;
            r->SetEnabled(false);
        }
    const int set = ActivatedBuff();
    if (set == 0) return;
    const auto pieces = DataController::Instance()->GetSetEffectItemDatas(set);
    for (size_t k = 0; k < pieces.size() && k < setItemRendererList.size(); ++k) {
        SpriteRenderer* r = setItemRendererList[k];
        if (!r) continue;
        if (SpritePtr s = sprite(pieces[k]->key)) {
            r->sprite = std::move(s);
            r->SetEnabled(true);
            r->sortingOrder = -pieces[k]->layoutValue;
        }
    }
}

}  // namespace ob
