// The pictures of the stage planets: the planet sprites of the four size lists, the boss auras
// and the crack sets, with look-ups by asset name. The scene fills the lists; setting a list
// rebuilds its map (as creation does), so a scene may fill them before or after adding it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "solo/CrackEffectSet.h"

namespace ob {

class PlanetResourceStorage : public Copyable<PlanetResourceStorage> {
public:
    std::unordered_map<std::string, SpritePtr> bossPlanetEffectDictionary;
    std::unordered_map<std::string, SpritePtr> planetSpriteDictionary;

    void SetPlanetSpriteLists(std::vector<SpritePtr> smallA, std::vector<SpritePtr> smallB,
                              std::vector<SpritePtr> middle, std::vector<SpritePtr> large);
    void SetBossEffectSpriteList(std::vector<SpritePtr> sprites);
    void SetCrackEffectSetList(std::vector<CrackEffectSet> sets) { _crackEffectSetList = std::move(sets); }

    const std::vector<CrackEffectSet>& crackEffectSetList() const { return _crackEffectSetList; }

    // Fills every list from the generated art: the planets of `planetKeys` split by their
    // picture size (300: small, 600: middle, 900: large), the six boss auras and the three
    // crack sets of each size.
    void LoadGeneratedArt(const std::vector<std::string>& planetKeys);

    // Decodes ahead (where the backend wants it) the picture of a planet by asset name and, when
    // `bossEffectKey` is not empty, its aura; and the pictures of a crack set.
    void PrefetchPlanet(const std::string& spriteKey, const std::string& bossEffectKey) const;
    static void PrefetchCrackSet(const CrackEffectSet& set);

    std::string TypeName() const override { return "PlanetResourceStorage"; }

protected:
    void Awake() override;

private:
    void BuildPlanetDictionary();
    void BuildBossDictionary();

    std::vector<SpritePtr> _smallAPlanetSpriteList;
    std::vector<SpritePtr> _smallBPlanetSpriteList;
    std::vector<SpritePtr> _middlePlanetSpriteList;
    std::vector<SpritePtr> _largePlanetSpriteList;
    std::vector<SpritePtr> _bossEffectSpriteList;
    std::vector<CrackEffectSet> _crackEffectSetList;
};

}  // namespace ob
