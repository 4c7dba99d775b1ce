/*
 * Adds two sections, "decoration" and "album", both computed from DataController at the moment of
 * the call. Placed items, the complete set and the buffs are derived from the decoration state
 * together with the catalogue data.
 */
#include "app/DecoDump.h"

#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "progression/PlanetCollectPanel.h"

namespace ob {

namespace {

const char* BuffName(BuffType type) {
    switch (type) {
        case BuffType::Gold: return "Gold";
        case BuffType::Point: return "Point";
        case BuffType::Timedown: return "Timedown";
        case BuffType::Timeup: return "Timeup";
    }
    return "Gold";
}

}  // namespace

void DumpDecoration(nlohmann::json& j) {
    using nlohmann::json;
    if (!DataController::Exists()) return;
    DataController* data = DataController::Instance();
    const PlanetDecoStateData& state = data->planetDecoStateData;
    json deco;
    deco["owned"] = state.OwnItemDataList();
    json placed = json::object();
    // Keyed by location as text, so if two items shared a location the later one would replace the
    // earlier.
    for (const PlanetDecoItemData& item : state.CurrentPlanetDecoItemList(*data))
        placed[std::to_string(item.location)] = item.number;
    deco["placed"] = placed;
    deco["completeSet"] = state.ActivatedBuffNumber(*data);
    json buffs = json::object();
    for (const auto& [type, total] : state.ItemBuff(*data).BuffData()) buffs[BuffName(type)] = total;
    deco["buffs"] = buffs;
    deco["new"] = json::array();
    // The complement of the filter in DumpCharacters: a key without character data is taken as a
    // decoration item.
    for (const std::string& n : data->newItemList)
        if (!data->GetCharacterDataForKey(n)) deco["new"].push_back(n);
    j["decoration"] = deco;

    // The album shows every planet after the first in catalogue order.
    const std::vector<PlanetData> album = PlanetCollectPanel::SortedByIndex(data->AllPlanetData());
    int collected = 0;
    // Starting at 1 leaves out the first planet, and "slots" matches: 31 planets give 30 slots, an
    // empty catalogue 0 rather than -1.
    for (size_t i = 1; i < album.size(); ++i)
        if (data->IsCollectedPlanet(album[i].number)) ++collected;
    j["album"] = {{"collected", collected}, {"slots", album.empty() ? 0 : static_cast<int>(album.size()) - 1}};
}

}  // namespace ob
