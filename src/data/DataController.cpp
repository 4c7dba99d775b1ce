/*
 * Loads the static tables, options and save files at start-up, then answers look-ups and applies
 * changes to the player's progress. Table data goes one way, from TableLoader into ordered maps
 * that the look-ups search or filter. Progress lives in playerData, which the changing methods
 * edit in memory first and then write out whole, either at once or when the caller asks. Gold
 * changes also pass through ResetGoldText, which updates the registered panels and raises
 * goldChanged.
 */
#include "data/DataController.h"

#include <map>
#include <stdexcept>
#include <system_error>

#include "data/BinaryStream.h"
#include "data/CSVStream.h"
#include "data/GoldDisplay.h"
#include "data/TableLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ob {

namespace {

constexpr const char* kPlayerFile = "PlayerData";
constexpr const char* kDecoFile = "PlanetDeco";

// A panel that is gone gives a null pointer, and dynamic_cast turns both that and a component that
// is no GoldDisplay into null, so either is skipped.
void Refresh(const WeakRef<Component>& panel) {
    if (auto* display = dynamic_cast<GoldDisplay*>(panel.get())) display->ResetPlayerGold();
}

}  // namespace

// The path comes first because the option and save file steps use it. The tables come before the
// save files, so an exception from a table leaves here before any progress is read or written. The
// two saves at the end put both files on disk even on a first start.
void DataController::Awake() {
    _dataPath = Engine::Get().app().persistentDataPath;
    LoadTables();
    LoadOptionData();
    LoadPlanetDecoStateData();
    LoadPlayerData();
    SavePlayerData();
    SavePlanetDecoStateData();
}

void DataController::LoadTables() {
    _planetDecoItemDataDictionary.clear();
    _planetDecoItemSetList.clear();
    TableLoader::Load("PlanetDecoItemData", _planetDecoItemDataDictionary);
    // Rows with location 6 are copied into a list of their own, which GetSetEffectItemDatas
    // searches. The map keeps them too, so the list has to be rebuilt whenever the map is
    // reloaded.
    for (const auto& [key, item] : _planetDecoItemDataDictionary)
        if (item.location == 6) _planetDecoItemSetList.push_back(item);
    TableLoader::Load("PlanetDecosetData", _decoSetEffectDataDictionary);
    TableLoader::Load("PlanetData", _planetDataDictionary);
    TableLoader::RequireRows("PlanetData", _planetDataDictionary);
    TableLoader::Load("CharacterData", _characterDataDictionary);
    TableLoader::RequireRows("CharacterData", _characterDataDictionary);
    TableLoader::Load("PatternLevelData", _patternLevelDataDictionary, {}, true);
    TableLoader::RequireRows("PatternLevelData", _patternLevelDataDictionary);
    TableLoader::Load("LottoData", _characterGachaLottoDataDictionary);
    TableLoader::RequireRows("LottoData", _characterGachaLottoDataDictionary);
    // An empty shop, decoration or set table is sound: there is just nothing of it to offer.
    TableLoader::Load("ShopData", _shopItemDataDictionary);
}

// ---------------------------------------------------------------- options

namespace {

// Without a running engine the language falls back to English.
int32_t DeviceLanguageCode() {
    return LanguageCode::FromSystemLanguage(Engine::Exists() ? Engine::Get().app().systemLanguage : "English");
}

}  // namespace

void DataController::CreateNewOptionDataCSV() {
    CSVStream::Save(_dataPath, OptionData::FileName, OptionData::NewFileCSVObject(DeviceLanguageCode()));
}

void DataController::LoadOptionData() {
    if (!CSVStream::Exist(_dataPath, OptionData::FileName)) {
        // A failure here is only logged. LoadOrCreate below then finds no file, tries once more to
        // write it and returns defaults in any case, so start-up goes on.
        try {
            CreateNewOptionDataCSV();
        } catch (const std::exception& e) {
            Log::Error(std::string("Option file not created: ") + e.what());
        }
    }
    // An unreadable file is moved aside and replaced by defaults (it holds no progress).
    _optionData = OptionData::LoadOrCreate(_dataPath, DeviceLanguageCode());
}

void DataController::SaveOptionData() {
    // The options in memory stay as they are when writing fails, and the caller is not told; only
    // the log shows it.
    try {
        CSVStream::Save(_dataPath, OptionData::FileName, _optionData.ToCSVObject());
    } catch (const std::exception& e) {
        Log::Error(std::string("Option file not saved: ") + e.what());
    }
}

// ---------------------------------------------------------------- save files

void DataController::LoadPlanetDecoStateData() {
    // An empty result means nothing was loaded, and the state then starts from its defaults.
    auto loaded = BinaryStream::Load<PlanetDecoStateData>(_dataPath, kDecoFile);
    planetDecoStateData = loaded ? std::move(*loaded) : PlanetDecoStateData();
}

void DataController::LoadPlayerData() {
    auto loaded = BinaryStream::Load<PlayerData>(_dataPath, kPlayerFile);
    playerData = loaded ? std::move(*loaded) : PlayerData();
}

// Unlike SaveOptionData, nothing is caught here: an exception from the stream reaches the caller,
// with the change already made in memory.
void DataController::SavePlayerData() { BinaryStream::Save(playerData, _dataPath, kPlayerFile); }
void DataController::SavePlanetDecoStateData() { BinaryStream::Save(planetDecoStateData, _dataPath, kDecoFile); }

// ---------------------------------------------------------------- progress

PlayerRecordData& DataController::Records() {
    // The record is created on first use, so callers that change it never meet a null pointer.
    if (!playerData.recordData) playerData.recordData = std::make_shared<PlayerRecordData>();
    return *playerData.recordData;
}
const PlayerRecordData& DataController::Records() const {
    // A const caller cannot create the record, so it gets one shared default record and playerData
    // stays unchanged.
    static const PlayerRecordData empty;
    return playerData.recordData ? *playerData.recordData : empty;
}

// Updates statistics only. The balances belong to GetGold, UseGold, GetToken and UseToken, which
// in turn record nothing here, so a caller that wants both must call both.
void DataController::RecordPlayerData(RecordDataType type, int value, bool autoSave) {
    PlayerRecordData& r = Records();
    switch (type) {
        case RecordDataType::EarnGold:
            r.earnGold += value;
            // Listeners run before the save below, so what they change in playerData is written
            // with it.
            goldEarned.Invoke(value);
            break;
        case RecordDataType::UseGold: r.useGold += value; break;
        case RecordDataType::EarnToken: r.earnToken += value; break;
        case RecordDataType::UseToken: r.useToken += value; break;
        case RecordDataType::PlanetBreak:
            r.breakCount += value;
            // The end of a planet, broken or failed, is saved even if the caller passed autoSave
            // as false.
            autoSave = true;
            break;
        case RecordDataType::PlanetFail:
            r.failCount += value;
            autoSave = true;
            break;
        case RecordDataType::PlayCount: r.playCount += value; break;
        case RecordDataType::GachaCount: r.lottoCount += value; break;
        case RecordDataType::MaximumScore: r.maximumScore = value; break;
        case RecordDataType::MaxCombo: r.maxComboCount += value; break;
    }
    if (autoSave) SavePlayerData();
}

// Panels and listeners are updated before the save. Passing autoSave as false lets a caller make
// several changes and write the file once.
void DataController::GetGold(int gold, bool autoSave) {
    playerData.gold += gold;
    ResetGoldText();
    if (autoSave) SavePlayerData();
}

// The balance is not checked here, so callers ask IsEnoughGold first: spending 80 of 50 would
// leave -30.
void DataController::UseGold(int gold, bool autoSave) {
    playerData.gold -= gold;
    ResetGoldText();
    if (autoSave) SavePlayerData();
}

// Tokens have no display refresh and no event, so a view that shows them must update itself.
void DataController::GetToken(int token, bool autoSave) {
    playerData.token += token;
    if (autoSave) SavePlayerData();
}

void DataController::UseToken(int token, bool autoSave) {
    playerData.token -= token;
    if (autoSave) SavePlayerData();
}

void DataController::ResetGoldText() {
    Refresh(characterDrawPanel);
    Refresh(shopPanel);
    goldChanged.Invoke();
}

// Changes memory only; the new number reaches the file with the next SavePlayerData.
void DataController::AddPlayerStageNumber() {
    const int n = playerData.currentStageNumber;
    Log::Info("STAGE ADD : " + std::to_string(n) + "->" + std::to_string(n + 1));
    playerData.currentStageNumber = n + 1;
}

int DataController::MaximumScore() const { return Records().maximumScore; }

bool DataController::IsOpenedCharacter(const std::string& number) const {
    return playerData.openedCharacterHash.count(number) != 0;
}

void DataController::AddOpenedCharacterList(const std::string& number) {
    playerData.openedCharacterHash.insert(number);
    // The new marks are kept outside playerData, so they are not saved and are gone after a
    // restart.
    newItemList.push_back(number);
    SavePlayerData();
}

bool DataController::IsCollectedPlanet(const std::string& number) const {
    return playerData.collectedPlanetHash.count(number) != 0;
}

bool DataController::IsNewItem(const std::string& number) const {
    for (const auto& n : newItemList)
        if (n == number) return true;
    return false;
}

void DataController::RemoveNewList(const std::string& number) {
    // Removes the first match only and returns at once, since erase invalidates the iterator. An
    // unknown number changes nothing.
    for (auto it = newItemList.begin(); it != newItemList.end(); ++it) {
        if (*it == number) {
            newItemList.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------- tables

const CharacterData* DataController::GetCharacterDataForKey(const std::string& number) const {
    // The pointer refers into the table, and null means an unknown number. Unlike
    // AllCharacterDatas, this also finds characters not marked avaliable.
    auto it = _characterDataDictionary.find(number);
    return it == _characterDataDictionary.end() ? nullptr : &it->second;
}

std::vector<const CharacterData*> DataController::AllCharacterDatas() const {
    std::vector<const CharacterData*> list;
    for (const auto& [key, data] : _characterDataDictionary)
        if (data.avaliable) list.push_back(&data);
    return list;
}

// Counts the filtered list, so it leaves out characters not marked avaliable and can be smaller
// than the table.
int DataController::CharacterCount() const { return static_cast<int>(AllCharacterDatas().size()); }

PlanetData DataController::GetPlanetDataFromNumber(const std::string& number) const {
    auto it = _planetDataDictionary.find(number);
    if (it == _planetDataDictionary.end()) throw std::out_of_range("unknown planet number \"" + number + "\"");
    return it->second;
}

std::vector<const PlanetData*> DataController::AllPlanetData() const {
    std::vector<const PlanetData*> list;
    list.reserve(_planetDataDictionary.size());
    for (const auto& [key, data] : _planetDataDictionary) list.push_back(&data);
    return list;
}

const PatternLevelData* DataController::GetCurrentLevel(int stage) const {
    // The first matching row in table order wins if ranges overlap. When no row matches, the stage
    // is logged and null returned, which GetPatternCountList passes on to its caller.
    for (const auto& [key, level] : _patternLevelDataDictionary)
        if (level.IsMatchedStage(stage)) return &level;
    Log::Error("ERROR!!! : " + std::to_string(stage));
    return nullptr;
}

const std::vector<int32_t>* DataController::GetPatternCountList(int stage) const {
    const PatternLevelData* level = GetCurrentLevel(stage);
    return level ? &level->patternList : nullptr;
}

std::vector<const LottoData*> DataController::LottoDataList() const {
    std::vector<const LottoData*> list;
    for (const auto& [key, data] : _characterGachaLottoDataDictionary) list.push_back(&data);
    return list;
}

std::vector<const ShopItemData*> DataController::DecoItemList() const {
    std::vector<const ShopItemData*> list;
    for (const auto& [key, data] : _shopItemDataDictionary)
        if (data.type == ItemType::DecoItem) list.push_back(&data);
    return list;
}

PlanetDecoItemData DataController::GetPlanetDecoItemDataForNumber(const std::string& number) const {
    auto it = _planetDecoItemDataDictionary.find(number);
    if (it == _planetDecoItemDataDictionary.end())
        throw std::out_of_range("unknown decoration item number \"" + number + "\"");
    return it->second;
}

std::vector<const PlanetDecoItemData*> DataController::AllPlanetDecoItems() const {
    std::vector<const PlanetDecoItemData*> list;
    for (const auto& [key, data] : _planetDecoItemDataDictionary) list.push_back(&data);
    return list;
}

std::vector<const PlanetDecoItemData*> DataController::GetPlanetDecoItemList(int location) const {
    std::vector<const PlanetDecoItemData*> list;
    // A location of -1 asks for everything except location 6; other values must match exactly.
    // With rows at 1, 3 and 6, -1 gives the first two and 6 gives the last.
    for (const auto& [key, data] : _planetDecoItemDataDictionary)
        if (location == -1 ? data.location != 6 : data.location == location) list.push_back(&data);
    return list;
}

std::vector<const PlanetDecoItemData*> DataController::GetSetItemDatas(int setNumber) const {
    std::vector<const PlanetDecoItemData*> list;
    // Searches the whole table, so rows of the set at location 6 are included;
    // GetSetEffectItemDatas returns those alone.
    for (const auto& [key, data] : _planetDecoItemDataDictionary)
        if (data.setNumber == setNumber) list.push_back(&data);
    return list;
}

std::vector<const PlanetDecoItemData*> DataController::GetSetEffectItemDatas(int setNumber) const {
    std::vector<const PlanetDecoItemData*> list;
    for (const auto& data : _planetDecoItemSetList)
        if (data.setNumber == setNumber) list.push_back(&data);
    return list;
}

const DecoSetEffectData& DataController::GetDecoSetEffect(int setNumber) const {
    // Set 3 gives the key "15037" and set 12 gives "150127".
    const std::string key = "150" + std::to_string(setNumber) + "7";
    auto it = _decoSetEffectDataDictionary.find(key);
    if (it == _decoSetEffectDataDictionary.end()) throw std::out_of_range("no set bonus row \"" + key + "\"");
    return it->second;
}

}  // namespace ob
