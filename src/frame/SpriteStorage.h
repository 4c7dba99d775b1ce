// A scene's named list of pictures: the list is set by the scene, and a look-up by picture name
// answers from a map built from it in list order (a repeated name is a scene-data error).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class SpriteStorage : public Copyable<SpriteStorage> {
public:
    // Sets the list and rebuilds the map.
    void SetSpriteList(std::vector<SpritePtr> sprites);
    const std::vector<SpritePtr>& spriteList() const { return _spriteList; }

    // The picture of that name, or null.
    SpritePtr GetSpriteForKey(const std::string& key) const;

    std::string TypeName() const override { return "SpriteStorage"; }

protected:
    void Awake() override { Build(); }

private:
    void Build();

    std::vector<SpritePtr> _spriteList;
    std::unordered_map<std::string, SpritePtr> _spriteDictionary;
};

}  // namespace ob
