/*
 * Keeps the picture list and a name map in step by rebuilding the map whenever the list is set or
 * the component awakes.
 */
#include "frame/SpriteStorage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {

void SpriteStorage::SetSpriteList(std::vector<SpritePtr> sprites) {
    _spriteList = std::move(sprites);
    Build();
}

void SpriteStorage::Build() {
    _spriteDictionary.clear();
    for (const auto& s : _spriteList) {
        if (!s) continue;
        // emplace keeps the existing entry, so the first picture of a repeated name wins and the
        // later one is only logged.
        if (!_spriteDictionary.emplace(s->name, s).second)
            Log::Error("ERROR!!! : SpriteStorage " + (gameObject() ? gameObject()->Path() : std::string()) +
                       " lists the picture " + s->name + " twice");
    }
}

SpritePtr SpriteStorage::GetSpriteForKey(const std::string& key) const {
    auto it = _spriteDictionary.find(key);
    return it == _spriteDictionary.end() ? nullptr : it->second;
}

}  // namespace ob
