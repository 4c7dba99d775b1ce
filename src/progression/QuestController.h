// QuestController: the quest table (daily quests and achievement tiers), the record of claimed
// quests ("QuestData" save file) and today's counters ("DailyData"). A Singleton created by the
// start-up; its creation reads the table (a defect throws TableError) and both files, and resets
// the daily quests on a new day. The day changes at local midnight: the first read of the daily
// record after it gives a fresh record. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/ClearQuestData.h"
#include "data/DailyRecordData.h"
#include "data/OrderedMap.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "progression/AchieveType.h"
#include "progression/QuestData.h"
#include "progression/QuestType.h"
#include "progression/SelectType.h"

namespace ob {

class QuestController : public Singleton<QuestController> {
public:
    // Raised when the start finds no daily record: the first day this data folder is played.
    static inline Event<> newDateOpened;

    OrderedMap<std::string, QuestData> questDictionary;
    // The "QuestData" table as read from the resources; a defect throws TableError.
    static OrderedMap<std::string, QuestData> ReadTable();

    // Today's record; a changed day replaces it with a fresh one first.
    ob::DailyRecordData& DailyRecordData();

    void RecordDailyQuestData(DailyRecordType type, int value = 1, bool autoSave = true);
    void SaveDailyRecordData();
    void SaveQuestClearData();

    bool IsClear(const std::string& questIndex) const;
    bool IsTodayClear(const std::string& number) const;
    DateTime GetClearTime(const std::string& number) const;
    DateTime GetClearTime(const QuestData& data) const { return GetClearTime(data.number); }

    // Daily quests, ascending by number.
    std::vector<const QuestData*> GetQuestList() const;
    // Target key -> unclaimed achievement tiers, lowest number first; keys in order of their first tier.
    OrderedMap<std::string, std::vector<const QuestData*>> GetAchieveList() const;
    static std::vector<const QuestData*> CheckValueQuery(const std::vector<const QuestData*>& existQuestList, int value,
                                                         SelectType type);

    void AddClearQuest(const std::string& questIndex);
    void ClearQuestList(const std::vector<std::string>& questIndexList);
    bool RemoveInDictionary(const QuestData& target);

    // Target keys as the panels map them; an unknown key logs "KeyError : Unknown Key(...)" and gives Money.
    static QuestType GetQuestType(const std::string& target);
    static AchieveType GetAchieveType(const std::string& target);
    // The value a daily quest of this type is measured against (today's counter).
    int GetDailyProgress(QuestType type);
    // The lifetime value an achievement chain of this type is measured against.
    static int GetAchieveProgress(AchieveType type);

    const ClearQuestData& clearQuestData() const { return _clearQuestData; }
    const std::filesystem::path& dataPath() const { return _dataPath; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ResetDailyData();
    void OnGoldEarned(int gold) { RecordDailyQuestData(DailyRecordType::Gold, gold, true); }

    ClearQuestData _clearQuestData;
    std::filesystem::path _dataPath;
    ob::DailyRecordData _dailyRecordData;
    ListenerId _goldListener = 0;
};

}  // namespace ob
