/*
 * Keeps two views of the planet table: the full row list, from which ordinary stage planets are
 * drawn, and a weighted pool of uncollected planets, from which the boss is picked.
 * GetStagePlanetList turns them into a stage list, PrepareNextPlanet takes one entry of it and
 * finds the scene object for its size, and CallCurrentPlanet loads the record into that object and
 * shows it. So a stage list must be set before PrepareNextPlanet, and that must run before
 * CallCurrentPlanet. The sprite and crack look-ups go to the resource storage and return null or
 * an empty set when it is absent.
 */
#include "solo/PlanetController.h"

#include <exception>

#include "data/DataController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace ob {

namespace {

// std::stoi stops quietly at the first non-digit, so the count of characters used is compared with
// the whole text: "300" gives 300, while "300px" uses 3 of 5 characters, is logged and gives 0. A
// 0 has no size class, so no planet object will be found for it.
int ParseDiameter(const PlanetData& data) {
    try {
        size_t used = 0;
        const int v = std::stoi(data.diameter, &used);
        if (used == data.diameter.size()) return v;
    } catch (const std::exception&) {
    }
    Log::Error("PlanetData " + data.number + ": Diameter \"" + data.diameter + "\" is not a whole number");
    return 0;
}

StagePlanet ToStagePlanet(const PlanetData& data) {
    return StagePlanet(data.number, ParseDiameter(data), data.spriteKey, false);
}

bool Listed(const std::vector<StagePlanet>& list, const std::string& number) {
    for (const auto& p : list)
        if (p.number == number) return true;
    return false;
}

}  // namespace

void PlanetController::BuildCollectSearch() {
    // Start, GetStagePlanetList and RemovePlanetInSearch all come through here, and whichever runs
    // first builds the pool. Later calls must leave it alone; after the build it changes only
    // through RemovePlanetInSearch.
    if (_searchBuilt) return;
    _searchBuilt = true;
    DataController* data = DataController::Instance();
    _planetDataList = data->AllPlanetData();
    _planetCollectSearch.Clear();
    for (const PlanetData* p : _planetDataList)
        if (!data->IsCollectedPlanet(p->number)) _planetCollectSearch.Add(p, p->appearance);
}

// Draws rows at random until one is neither in `list` nor the boss. Row 0 is left out: with 12
// rows the index runs from 1 to 11, as the upper bound of Range is exclusive.
StagePlanet PlanetController::DrawRandomPlanet(const std::vector<StagePlanet>& list, const PlanetData* boss) const {
    const int count = static_cast<int>(_planetDataList.size());
    auto excluded = [&](const PlanetData* p) { return Listed(list, p->number) || (boss && p->number == boss->number); };
    bool anyLeft = false;
    // The draw loop below ends only if some row is still allowed, so this scan has to come first.
    for (int i = 1; i < count && !anyLeft; ++i) anyLeft = !excluded(_planetDataList[static_cast<size_t>(i)]);
    if (!anyLeft) {
        // Too few rows for distinct planets: repeat one rather than search for ever.
        Log::Error("PlanetData holds too few planets for a stage of " + std::to_string(MAXPLANETCOUNT));
        if (count == 0) return {};
        // Row 0 is used here only when it is the sole row, because Range(1, 1) would have nothing
        // to choose from.
        return ToStagePlanet(*_planetDataList[static_cast<size_t>(count > 1 ? Random::Range(1, count) : 0)]);
    }
    const PlanetData* drawn = nullptr;
    do {
        drawn = _planetDataList[static_cast<size_t>(Random::Range(1, count))];
    } while (excluded(drawn));
    return ToStagePlanet(*drawn);
}

std::vector<StagePlanet> PlanetController::GetStagePlanetList(int stageNum) {
    BuildCollectSearch();
    std::vector<StagePlanet> list;
    list.reserve(MAXPLANETCOUNT);
    // Stages 4, 8, 12 and so on ask for a boss; stage 0 and negative numbers do not. The pick is
    // null when the pool has nothing to draw, and the stage then gets ten ordinary planets.
    const PlanetData* boss = stageNum > 0 && stageNum % 4 == 0 ? GetPlanetCollectData() : nullptr;
    const int drawn = boss ? MAXPLANETCOUNT - 1 : MAXPLANETCOUNT;
    // The boss is picked before these draws so that they can avoid it, but is appended after them:
    // nine ordinary planets, then the boss in last place.
    for (int i = 0; i < drawn; ++i) list.push_back(DrawRandomPlanet(list, boss));
    if (boss) list.push_back(ToStagePlanet(*boss));
    return list;
}

// Distinctness holds within one batch, as the draw sees only its own new list; a planet already in
// stagePlanetList may come again.
void PlanetController::AddStagePlanetList(int stageNum) {
    std::vector<StagePlanet> more = GetStagePlanetList(stageNum);
    stagePlanetList.insert(stagePlanetList.end(), more.begin(), more.end());
}

// The steps are not one factor (300 doubles to 600, 900 triples to 2700), hence a table. 0 means
// no size class.
int PlanetController::GamePixelForPixelSize(int pixelSize) {
    switch (pixelSize) {
        case 300: return 600;
        case 600: return 1200;
        case 900: return 2700;
        default: return 0;
    }
}

PlanetScript* PlanetController::PlanetObjectForPixelSize(int pixelSize) const {
    const int gamePixel = GamePixelForPixelSize(pixelSize);
    // An object whose gamePixel was not set holds 0 and would match an unknown size without this
    // check.
    if (gamePixel == 0) return nullptr;
    // The first object of the class wins, so planets of equal size share one object and its record
    // must be set anew for each of them.
    for (PlanetScript* p : _planetList)
        if (p && p->gamePixel == gamePixel) return p;
    return nullptr;
}

void PlanetController::PrepareNextPlanet(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= stagePlanetList.size()) {
        Log::Error("PrepareNextPlanet: no planet " + std::to_string(idx) + " in a list of " +
                   std::to_string(stagePlanetList.size()));
        // Both fields are cleared so that CallCurrentPlanet returns null instead of showing the
        // previously prepared planet again.
        _nextPlanet = nullptr;
        _nextPlanetData = {};
        return;
    }
    _nextPlanetData = stagePlanetList[static_cast<size_t>(idx)];
    _nextPlanet = PlanetObjectForPixelSize(_nextPlanetData.pixelSize);
    // Its picture (and aura) decode ahead, so the planet's first frame does not stall on them.
    if (PlanetResourceStorage* storage = _planetResourceStorage.get()) {
        std::string aura;
        if (_nextPlanetData.isBoss) {
            for (const PlanetData* data : DataController::Instance()->AllPlanetData())
                if (data->number == _nextPlanetData.number) aura = data->bossEffectKey;
        }
        storage->PrefetchPlanet(_nextPlanetData.spriteKey, aura);
    }
}

PlanetScript* PlanetController::CallCurrentPlanet() {
    // Assigned before the check, so after a failed call currentPlanet is null too and not the
    // planet before.
    currentPlanet = _nextPlanet;
    if (!currentPlanet) {
        Log::Error("CallCurrentPlanet: no planet object for planet " + _nextPlanetData.number);
        return nullptr;
    }
    // A local copy: the boss flag belongs to this appearance and must not be written into the
    // table's record.
    PlanetData data = DataController::Instance()->GetPlanetDataFromNumber(_nextPlanetData.number);
    data.isBoss = _nextPlanetData.isBoss;
    currentPlanet->SetPlanetData(data);
    // Must follow SetPlanetData, since it picks the pictures by the sprite key and diameter of the
    // record.
    currentPlanet->InitAfterDataSetting();
    currentPlanet->gameObject()->SetActive(true);
    const float drop = currentPlanet->gamePixel == 1200 ? 120.0f : currentPlanet->gamePixel == 2700 ? 200.0f : 50.0f;
    currentPlanet->transform().localPosition = Vec3(0, -drop, 0);
    return currentPlanet;
}

std::pair<StagePlanet, PlanetScript*> PlanetController::GetNextPlanet(int cycle) const {
    if (cycle < 0 || static_cast<size_t>(cycle) >= stagePlanetList.size()) {
        Log::Error("GetNextPlanet: no planet " + std::to_string(cycle));
        return {StagePlanet{}, nullptr};
    }
    const StagePlanet& planet = stagePlanetList[static_cast<size_t>(cycle)];
    return {planet, PlanetObjectForPixelSize(planet.pixelSize)};
}

void PlanetController::InitAllPlanet() {
    for (PlanetScript* p : _planetList) {
        if (!p) continue;
        p->InitPlanetScript();
        p->gameObject()->SetActive(false);
    }
}

SpritePtr PlanetController::GetPlanetSprite(const std::string& keyName) const {
    if (PlanetResourceStorage* storage = _planetResourceStorage.get()) {
        auto it = storage->planetSpriteDictionary.find(keyName);
        if (it != storage->planetSpriteDictionary.end()) return it->second;
    }
    Log::Error("KeyError : Unknown Key(" + keyName + ")");
    return nullptr;
}

SpritePtr PlanetController::GetBossEffectSpriteForKey(const std::string& key) const {
    PlanetResourceStorage* storage = _planetResourceStorage.get();
    if (!storage) return nullptr;
    auto it = storage->bossPlanetEffectDictionary.find(key);
    return it == storage->bossPlanetEffectDictionary.end() ? nullptr : it->second;
}

CrackEffectSet PlanetController::GetRandomCrackEffectSet() const {
    PlanetResourceStorage* storage = _planetResourceStorage.get();
    if (!storage || storage->crackEffectSetList().empty()) return {};
    const auto& sets = storage->crackEffectSetList();
    const CrackEffectSet& set = sets[static_cast<size_t>(Random::Range(0, static_cast<int>(sets.size())))];
    PlanetResourceStorage::PrefetchCrackSet(set);
    return set;
}

CrackEffectSet PlanetController::GetRandomCrackEffectSet(int pixelSize) const {
    PlanetResourceStorage* storage = _planetResourceStorage.get();
    if (!storage) return {};
    // Holds pointers into the storage's own list, good only while that list stays unchanged, which
    // it does within this call.
    std::vector<const CrackEffectSet*> fitting;
    for (const auto& set : storage->crackEffectSetList())
        if (set.mainCrackSprite && static_cast<int>(set.mainCrackSprite->rect.width) == pixelSize)
            fitting.push_back(&set);
    // Also the way out for a size of 0, which PlanetScript passes when the diameter text has no
    // number.
    if (fitting.empty()) return GetRandomCrackEffectSet();
    // The set shows when the planet breaks, seconds from now: its pictures decode meanwhile.
    const CrackEffectSet& set = *fitting[static_cast<size_t>(Random::Range(0, static_cast<int>(fitting.size())))];
    PlanetResourceStorage::PrefetchCrackSet(set);
    return set;
}

const PlanetData* PlanetController::GetPlanetCollectData() const {
    // Weights of zero cannot be drawn: a pool with nothing drawable offers no planet.
    if (_planetCollectSearch.TotalWeight() <= 0) return nullptr;
    return _planetCollectSearch.RandomPeek();
}

void PlanetController::RemovePlanetInSearch(const PlanetData& data) {
    // Without this, a removal made before the first build would find no entry and the later build
    // could bring the planet back.
    BuildCollectSearch();
    const auto entries = _planetCollectSearch.TableData().first;
    for (const PlanetData* p : entries) {
        // Compared by number because the caller may hold a copy of the record, whose address is
        // not the one in the pool.
        if (p->number == data.number) {
            _planetCollectSearch.Remove(p);
            return;
        }
    }
}

// Being const it does not build the pool, so before the first build it finds nothing.
bool PlanetController::IsInCollectSearch(const std::string& number) const {
    const auto entries = _planetCollectSearch.TableData().first;
    for (const PlanetData* p : entries)
        if (p->number == number) return true;
    return false;
}

}  // namespace ob
