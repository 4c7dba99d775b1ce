/*
 * Adds a "characters" section to the dump, read from the player's saved data and, if the scene has
 * one, the draw panel. Nothing is added before a DataController exists.
 */
#include "app/CharactersDump.h"

#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "platform/core/GameObject.h"
#include "progression/CharacterDrawPanel.h"
#include "scenes/CharacterPaths.h"

namespace ob {

void DumpCharacters(nlohmann::json& j) {
    using nlohmann::json;
    if (!DataController::Exists()) return;
    DataController* data = DataController::Instance();
    const PlayerData& p = data->playerData;
    json c;
    c["owned"] = json::array();
    for (const std::string& n : p.openedCharacterHash) c["owned"].push_back(n);
    c["new"] = json::array();
    // The list mixes characters and decoration items. Only keys with character data are kept;
    // DumpDecoration reports the rest.
    for (const std::string& n : data->newItemList)
        if (data->GetCharacterDataForKey(n)) c["new"].push_back(n);
    c["current"] = p.currentCharacterNumber;
    c["lottoChance"] = data->lottoChance;
    json draw = json::object();
    // Without the panel or its component, "draw" stays an empty object, so the key is still
    // present for readers.
    if (GameObject* o = GameObject::Find(CharacterPaths::kDrawPanel))
        if (auto* panel = o->GetComponent<CharacterDrawPanel>()) {
            draw["prizeTable"] = json::array();
            for (const auto& [key, weight] : panel->prizeTable())
                draw["prizeTable"].push_back({{"key", key}, {"weight", weight}});
            draw["picks"] = panel->picks();
            draw["offeredCharacter"] = panel->inboxCharacterNumber();
            draw["lottoCount"] = panel->lottoCount;
        }
    c["draw"] = draw;
    j["characters"] = c;
}

}  // namespace ob
