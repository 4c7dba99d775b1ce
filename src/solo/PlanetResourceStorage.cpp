/*
 * Holds the planet, boss aura and crack pictures and serves them by name. The lists are the source
 * and the two maps are derived from them, so a changed list needs its Build method run again,
 * which the setters and Awake do. LoadGeneratedArt fetches the sprites, sorts them into lists and
 * passes them through those same setters. The Prefetch methods hand pictures to the decoder before
 * they are needed.
 */
#include "solo/PlanetResourceStorage.h"

#include "frame/ResourceController.h"
#include "platform/core/Log.h"
#include "platform/render/TextureDecoder.h"

namespace ob {

namespace {

// Empty entries are skipped. emplace leaves an existing entry as it is, so when two pictures share
// a name the first one stays and the second is logged.
void AddAll(std::unordered_map<std::string, SpritePtr>& map, const std::vector<SpritePtr>& list) {
    for (const auto& s : list) {
        if (!s) continue;
        if (!map.emplace(s->name, s).second) Log::Error("PlanetResourceStorage: picture " + s->name + " repeats");
    }
}

}  // namespace

void PlanetResourceStorage::Awake() {
    BuildPlanetDictionary();
    BuildBossDictionary();
}

void PlanetResourceStorage::SetPlanetSpriteLists(std::vector<SpritePtr> smallA, std::vector<SpritePtr> smallB,
                                                 std::vector<SpritePtr> middle, std::vector<SpritePtr> large) {
    _smallAPlanetSpriteList = std::move(smallA);
    _smallBPlanetSpriteList = std::move(smallB);
    _middlePlanetSpriteList = std::move(middle);
    _largePlanetSpriteList = std::move(large);
    BuildPlanetDictionary();
}

void PlanetResourceStorage::SetBossEffectSpriteList(std::vector<SpritePtr> sprites) {
    _bossEffectSpriteList = std::move(sprites);
    BuildBossDictionary();
}

void PlanetResourceStorage::BuildPlanetDictionary() {
    // Cleared first, or a rebuild would report the pictures already there as repeats and keep ones
    // no longer listed. The order of the lists decides a name clash: small A wins over small B,
    // then middle, then large.
    planetSpriteDictionary.clear();
    AddAll(planetSpriteDictionary, _smallAPlanetSpriteList);
    AddAll(planetSpriteDictionary, _smallBPlanetSpriteList);
    AddAll(planetSpriteDictionary, _middlePlanetSpriteList);
    AddAll(planetSpriteDictionary, _largePlanetSpriteList);
}

void PlanetResourceStorage::BuildBossDictionary() {
    bossPlanetEffectDictionary.clear();
    AddAll(bossPlanetEffectDictionary, _bossEffectSpriteList);
}

// Unknown keys are passed over without a log entry; a planet that is not a boss comes with an
// empty aura key and stops after its own picture.
void PlanetResourceStorage::PrefetchPlanet(const std::string& spriteKey, const std::string& bossEffectKey) const {
    if (auto it = planetSpriteDictionary.find(spriteKey); it != planetSpriteDictionary.end())
        TextureDecoder::Prefetch(it->second);
    if (bossEffectKey.empty()) return;
    if (auto it = bossPlanetEffectDictionary.find(bossEffectKey); it != bossPlanetEffectDictionary.end())
        TextureDecoder::Prefetch(it->second);
}

void PlanetResourceStorage::PrefetchCrackSet(const CrackEffectSet& set) {
    for (const SpritePtr& s : {set.mainCrackSprite, set.leftCrackSprite, set.rightCrackSprite,
                               set.leftCrackedMaskSprite, set.rightCrackedMaskSprite})
        TextureDecoder::Prefetch(s);
}

// Opens every file and reads only its header (the size sorts the planets); the pixels are decoded
// when first drawn, or ahead of that through the Prefetch calls.
void PlanetResourceStorage::LoadGeneratedArt(const std::vector<std::string>& planetKeys) {
    ResourceController* rc = ResourceController::Instance();
    std::vector<SpritePtr> small, middle, large;
    for (const auto& key : planetKeys) {
        SpritePtr s = rc->GetSpriteForKey("Sprites/Planets/" + key);
        if (!s) {
            Log::Error("PlanetResourceStorage: no picture for planet " + key);
            continue;
        }
        // The limits are inclusive and cover sizes in between: 300 is small, 301 to 600 middle,
        // anything above large.
        const int size = static_cast<int>(s->rect.width);
        (size <= 300 ? small : size <= 600 ? middle : large).push_back(s);
    }
    // Two small lists as the scene data has them; the second half of the small planets goes to B.
    std::vector<SpritePtr> smallB(small.begin() + static_cast<long>(small.size() / 2), small.end());
    // Must come after smallB has copied the tail, which this cuts off. An odd count gives B the
    // extra one: of 7 small planets, A keeps 3 and B gets 4.
    small.resize(small.size() / 2);
    SetPlanetSpriteLists(std::move(small), std::move(smallB), std::move(middle), std::move(large));

    std::vector<SpritePtr> boss;
    for (int i = 1; i <= 6; ++i) {
        // The fixed "0" in the name fits single digits only. A missing aura is left out silently,
        // and its look-up by key then finds nothing.
        if (SpritePtr s = rc->GetSpriteForKey("Sprites/BossEffects/BossEffect0" + std::to_string(i))) boss.push_back(s);
    }
    SetBossEffectSpriteList(std::move(boss));

    std::vector<CrackEffectSet> sets;
    for (int size : {300, 600, 900}) {
        for (int n = 1; n <= 3; ++n) {
            const std::string base = "Sprites/Cracks/Crack" + std::to_string(size) + "_" + std::to_string(n);
            // The values are positional: main, left, right, left mask, right mask. The order must
            // match CrackEffectSet.
            CrackEffectSet set{rc->GetSpriteForKey(base + "Main"), rc->GetSpriteForKey(base + "Left"),
                               rc->GetSpriteForKey(base + "Right"), rc->GetSpriteForKey(base + "MaskLeft"),
                               rc->GetSpriteForKey(base + "MaskRight")};
            // The main crack and both masks are required. The left and right crack pictures are
            // not checked, so a set in the list may have null there.
            if (set.mainCrackSprite && set.leftCrackedMaskSprite && set.rightCrackedMaskSprite) sets.push_back(set);
            else Log::Error("PlanetResourceStorage: crack set " + base + " is incomplete");
        }
    }
    SetCrackEffectSetList(std::move(sets));
}

}  // namespace ob
