// The stage's planets: draws the ten planets of a stage from the planet table (with a boss
// planet from the not yet collected ones on every fourth stage), keeps that pool of uncollected
// planets for the scene's life, and hands the cycle the planet objects one after another. The
// game scene, the attack-and-break cycle, the network handler and the versus view call it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/PlanetData.h"
#include "data/WeightTable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "solo/CrackEffectSet.h"
#include "solo/PlanetResourceStorage.h"
#include "solo/PlanetScript.h"
#include "solo/StagePlanet.h"

namespace ob {

class PlanetController : public Copyable<PlanetController> {
public:
    static constexpr int MAXPLANETCOUNT = 10;

    std::vector<StagePlanet> stagePlanetList;
    Ref<PlanetScript> currentPlanet;

    void SetPlanetResourceStorage(PlanetResourceStorage* storage) { _planetResourceStorage = storage; }
    void SetPlanetList(const std::vector<PlanetScript*>& planets) {
        _planetList.assign(planets.begin(), planets.end());
    }
    const std::vector<Ref<PlanetScript>>& planetList() const { return _planetList; }
    PlanetScript* nextPlanet() const { return _nextPlanet; }
    const StagePlanet& nextPlanetData() const { return _nextPlanetData; }

    std::vector<StagePlanet> GetStagePlanetList(int stageNum);
    void SetStagePlanetList(int stageNum) { stagePlanetList = GetStagePlanetList(stageNum); }
    void AddStagePlanetList(int stageNum);

    void PrepareNextPlanet(int idx);
    SpritePtr GetNextPlanetSprite() const { return GetPlanetSprite(_nextPlanetData.spriteKey); }
    PlanetScript* CallCurrentPlanet();
    // The versus view's look-ahead: the planet of `cycle` and its object, without any change.
    std::pair<StagePlanet, PlanetScript*> GetNextPlanet(int cycle) const;
    void InitAllPlanet();

    SpritePtr GetPlanetSprite(const std::string& keyName) const;
    SpritePtr GetBossEffectSpriteForKey(const std::string& key) const;
    CrackEffectSet GetRandomCrackEffectSet() const;
    // A random set drawn for pictures of `pixelSize` (the crack art comes per planet size);
    // any set when none has that size.
    CrackEffectSet GetRandomCrackEffectSet(int pixelSize) const;
    const PlanetData* GetPlanetCollectData() const;
    void RemovePlanetInSearch(const PlanetData& data);
    bool IsInCollectSearch(const std::string& number) const;
    int CollectSearchCount() const { return _planetCollectSearch.Count(); }

    // The object of a size class for a planet's picture size (300, 600, 900); null for others.
    PlanetScript* PlanetObjectForPixelSize(int pixelSize) const;
    static int GamePixelForPixelSize(int pixelSize);

    std::string TypeName() const override { return "PlanetController"; }

protected:
    void Start() override { BuildCollectSearch(); }

private:
    void BuildCollectSearch();
    StagePlanet DrawRandomPlanet(const std::vector<StagePlanet>& list, const PlanetData* boss) const;

    Ref<PlanetResourceStorage> _planetResourceStorage;
    std::vector<Ref<PlanetScript>> _planetList;
    Ref<PlanetScript> _nextPlanet;
    StagePlanet _nextPlanetData;
    std::vector<const PlanetData*> _planetDataList;
    WeightTable<const PlanetData*> _planetCollectSearch;
    bool _searchBuilt = false;
};

}  // namespace ob
