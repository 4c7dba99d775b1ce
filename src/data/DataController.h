// DataController: the one service for the static tables, the player's progress, the decoration
// state and the options. A Singleton created by the start-up; its creation reads every table of
// "Datas" and both save files, and a table defect stops it with a TableError (table, row key,
// column). Table look-ups hand out the table's own records (const) or copies where callers
// change them (planets, decoration items). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/CharacterData.h"
#include "data/DecoSetEffectData.h"
#include "data/LottoData.h"
#include "data/OptionData.h"
#include "data/OrderedMap.h"
#include "data/PatternLevelData.h"
#include "data/PlanetData.h"
#include "data/PlanetDecoItemData.h"
#include "data/PlanetDecoStateData.h"
#include "data/PlayerData.h"
#include "data/RecordDataType.h"
#include "data/ShopItemData.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace ob {

class DataController : public Singleton<DataController> {
public:
    PlayerData playerData;
    PlanetDecoStateData planetDecoStateData;
    bool continueChance = false;
    bool lottoChance = false;
    std::vector<std::string> newItemList;
    // Panels that show gold register here (dynamic type GoldDisplay); gone panels are skipped.
    WeakRef<Component> characterDrawPanel;
    WeakRef<Component> shopPanel;
    // Raised with the amount each time earned gold is recorded (the daily quests count it). One
    // for the class, so a listener made before the controller hears it too.
    static inline Event<int> goldEarned;
    // Raised after every change of the player's gold (the home screen's label shows it).
    Event<> goldChanged;

    // --- persistence ---
    void SavePlayerData();
    void SavePlanetDecoStateData();
    void SaveOptionData();
    const std::filesystem::path& dataPath() const { return _dataPath; }

    // --- player progress ---
    void RecordPlayerData(RecordDataType type, int value = 1, bool autoSave = true);
    void GetGold(int gold, bool autoSave = true);
    void UseGold(int gold, bool autoSave = true);
    bool IsEnoughGold(int gold) const { return playerData.gold >= gold; }
    void GetToken(int token, bool autoSave = true);
    void UseToken(int token, bool autoSave = true);
    bool IsEnoughToken(int token) const { return playerData.token >= token; }
    void ResetGoldText();
    void AddSuccessBreakCount() { RecordPlayerData(RecordDataType::PlanetBreak, 1); }
    void AddFailBreakCount() { RecordPlayerData(RecordDataType::PlanetFail, 1); }
    int StageNumber() const { return playerData.currentStageNumber; }
    void AddPlayerStageNumber();
    int MaximumScore() const;
    const std::string& GetCurrentCharacterNumber() const { return playerData.currentCharacterNumber; }
    void ChangeCurrentCharacter(const std::string& number) { playerData.currentCharacterNumber = number; }
    bool IsOpenedCharacter(const std::string& number) const;
    void AddOpenedCharacterList(const std::string& number);
    bool IsCollectedPlanet(const std::string& number) const;
    bool IsNewItem(const std::string& number) const;
    void RemoveNewList(const std::string& number);

    // --- options (memory only until SaveOptionData) ---
    int BGMVolume() const { return _optionData.bgmVolume; }
    void SetBGMVolume(int v) { _optionData.bgmVolume = v; }
    int SFXVolume() const { return _optionData.sfxVolume; }
    void SetSFXVolume(int v) { _optionData.sfxVolume = v; }
    int Language() const { return _optionData.language; }
    void SetLanguage(int code) { _optionData.language = code; }
    bool Vibration() const { return _optionData.vibration; }
    void SetVibration(bool on) { _optionData.vibration = on; }

    // --- tables ---
    const CharacterData* GetCharacterDataForKey(const std::string& number) const;
    std::vector<const CharacterData*> AllCharacterDatas() const;
    int CharacterCount() const;
    // Unknown numbers throw std::out_of_range.
    PlanetData GetPlanetDataFromNumber(const std::string& number) const;
    std::vector<const PlanetData*> AllPlanetData() const;
    int PlanetCount() const { return static_cast<int>(_planetDataDictionary.size()); }
    const PatternLevelData* GetCurrentLevel(int stage) const;
    const std::vector<int32_t>* GetPatternCountList(int stage) const;
    std::vector<const LottoData*> LottoDataList() const;
    std::vector<const ShopItemData*> DecoItemList() const;
    PlanetDecoItemData GetPlanetDecoItemDataForNumber(const std::string& number) const;
    std::vector<const PlanetDecoItemData*> AllPlanetDecoItems() const;
    std::vector<const PlanetDecoItemData*> GetPlanetDecoItemList(int location) const;
    std::vector<const PlanetDecoItemData*> GetSetItemDatas(int setNumber) const;
    std::vector<const PlanetDecoItemData*> GetSetEffectItemDatas(int setNumber) const;
    const DecoSetEffectData& GetDecoSetEffect(int setNumber) const;

protected:
    void Awake() override;

private:
    void LoadTables();
    void LoadOptionData();
    void CreateNewOptionDataCSV();
    void LoadPlanetDecoStateData();
    void LoadPlayerData();
    PlayerRecordData& Records();
    const PlayerRecordData& Records() const;

    OptionData _optionData;
    OrderedMap<std::string, PlanetData> _planetDataDictionary;
    OrderedMap<std::string, CharacterData> _characterDataDictionary;
    OrderedMap<std::string, PlanetDecoItemData> _planetDecoItemDataDictionary;
    std::vector<PlanetDecoItemData> _planetDecoItemSetList;
    OrderedMap<std::string, DecoSetEffectData> _decoSetEffectDataDictionary;
    OrderedMap<std::string, PatternLevelData> _patternLevelDataDictionary;
    OrderedMap<std::string, LottoData> _characterGachaLottoDataDictionary;
    OrderedMap<std::string, ShopItemData> _shopItemDataDictionary;
    std::filesystem::path _dataPath;
};

}  // namespace ob
