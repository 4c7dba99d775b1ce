/*
 * Loads the quest table and two save files, counts today's play and answers which quests are
 * claimed and how far each has come. Counters change through RecordDailyQuestData, and gold
 * arrives there by way of the goldEarned event. Access to the daily record goes through
 * DailyRecordData() once Awake has finished, which is where a change of day is noticed. Claims are
 * kept apart with their times, so a daily claim can expire while an achievement claim stays.
 */
#include "progression/QuestController.h"

#include <algorithm>
#include <cstdio>

#include "data/BinaryStream.h"
#include "data/DataController.h"
#include "data/TableLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ob {

namespace {

constexpr const char* kClearFile = "QuestData";
constexpr const char* kDailyFile = "DailyData";

bool SameDay(const DateTime& a, const DateTime& b) { return a.Date() == b.Date(); }

// Picks the quests of one cycle. The pointers lead into the given map and hold only while its
// entries stay in place. Numbers are strings and compare as text, so "10" sorts before "9".
std::vector<const QuestData*> SortedByNumber(const OrderedMap<std::string, QuestData>& quests, char cycle) {
    std::vector<const QuestData*> list;
    for (const auto& [key, quest] : quests)
        if (quest.cycle == cycle) list.push_back(&quest);
    std::stable_sort(list.begin(), list.end(),
                     [](const QuestData* a, const QuestData* b) { return a->number < b->number; });
    return list;
}

void UnknownKey(const std::string& key) { Log::Error("KeyError : Unknown Key(" + key + ")"); }

}  // namespace

OrderedMap<std::string, QuestData> QuestController::ReadTable() {
    // No quests is sound: the panels are empty.
    OrderedMap<std::string, QuestData> quests;
    TableLoader::Load<QuestData>("QuestData", quests, [](const QuestData& q) { return q.number; });
    return quests;
}

void QuestController::Awake() {
    _dataPath = Engine::Get().app().persistentDataPath;
    questDictionary = ReadTable();

    auto clear = BinaryStream::Load<ClearQuestData>(_dataPath, kClearFile);
    _clearQuestData = clear ? std::move(*clear) : ClearQuestData();

    auto daily = BinaryStream::Load<ob::DailyRecordData>(_dataPath, kDailyFile);
    if (daily) {
        _dailyRecordData = std::move(*daily);
    } else {
        Log::Info("data null");
        // Raised during Awake, so a listener must be added to the static event before this
        // controller is created to hear it.
        newDateOpened.Invoke();
        _dailyRecordData = ob::DailyRecordData();
    }
    // Must come before SaveDailyRecordData, which goes through DailyRecordData() and would restamp
    // or replace the record whose old date is compared here. It also needs the quest table,
    // already read above, to know which claims are daily.
    ResetDailyData();
    SaveQuestClearData();
    SaveDailyRecordData();
    // Earned gold counts for today.
    _goldListener = DataController::goldEarned.Add(this, &QuestController::OnGoldEarned);
}

// The event is static and outlives this object, so a listener left behind would call into a
// destroyed controller.
void QuestController::OnDestroy() { DataController::goldEarned.Remove(_goldListener); }

void QuestController::ResetDailyData() {
    Log::Info("Reset Daily Data");
    if (SameDay(_dailyRecordData.lastRecordTime, DateTime::Now())) return;
    Log::Info("BRAND NEW DAY!");
    _dailyRecordData = ob::DailyRecordData();
    // Only claims of cycle 'D' are dropped; claimed achievement tiers stay claimed across days.
    for (const QuestData* quest : GetQuestList()) _clearQuestData.Remove(quest->number);
}

// Every call on the same day also moves lastRecordTime to now, so even a read changes the record.
// The type is written with ob:: because this method's name hides it inside the class.
ob::DailyRecordData& QuestController::DailyRecordData() {
    const DateTime now = DateTime::Now();
    if (SameDay(_dailyRecordData.lastRecordTime, now)) {
        _dailyRecordData.lastRecordTime = now;
    } else {
        Log::Info("Brand new date");
        _dailyRecordData = ob::DailyRecordData();
    }
    return _dailyRecordData;
}

void QuestController::RecordDailyQuestData(DailyRecordType type, int value, bool autoSave) {
    ob::DailyRecordData& r = DailyRecordData();
    switch (type) {
        case DailyRecordType::ClearQuest: r.clearQuest += value; break;
        case DailyRecordType::PerpectCombo: r.perpectCombo += value; break;
        // The score replaces the stored value, while the other counters add: a play count of 2
        // recorded with 1 becomes 3, but a score recorded as 500 becomes 500.
        case DailyRecordType::MaxScore: r.maxScore = value; break;
        case DailyRecordType::ViewAds: r.viewAds += value; break;
        case DailyRecordType::PlanetBreak: r.breakPlanet += value; break;
        case DailyRecordType::PlayCount: r.playEnd += value; break;
        case DailyRecordType::Gold: r.gold += value; break;
        case DailyRecordType::PatternSuccess: r.successPattern += value; break;
        case DailyRecordType::PatternFail: r.failPattern += value; break;
    }
    if (autoSave) SaveDailyRecordData();
}

// Fetches the record through DailyRecordData(), so a save after midnight writes a fresh record
// instead of yesterday's counters.
void QuestController::SaveDailyRecordData() { BinaryStream::Save(DailyRecordData(), _dataPath, kDailyFile); }
void QuestController::SaveQuestClearData() { BinaryStream::Save(_clearQuestData, _dataPath, kClearFile); }

bool QuestController::IsClear(const std::string& questIndex) const { return _clearQuestData.IsClear(questIndex); }

DateTime QuestController::GetClearTime(const std::string& number) const { return _clearQuestData.GetClearTime(number); }

// Compares the claim's date with today, so a daily claim stops counting at midnight even in a
// running session, where IsClear may still find it in the record.
bool QuestController::IsTodayClear(const std::string& number) const {
    const DateTime time = GetClearTime(number);
    if (!SameDay(time, DateTime::Now())) return false;
    // Turns the hour into 12-hour form for the log: 0 and 12 both give 12, and 15 gives 3.
    int hour = time.Hour() % 12;
    if (hour == 0) hour = 12;
    char text[40];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d", time.Year(), time.Month(), time.Day(), hour,
                  time.Minute());
    Log::Info(std::string("오늘 클리어한 퀘스트() : ") + text);
    return true;
}

std::vector<const QuestData*> QuestController::GetQuestList() const { return SortedByNumber(questDictionary, 'D'); }

// Walks the tiers in number order and skips claimed ones, so the front of each chain is the next
// tier to claim. A chain gets its key with its first unclaimed tier; a fully claimed one is
// absent, and no list in the result is empty.
OrderedMap<std::string, std::vector<const QuestData*>> QuestController::GetAchieveList() const {
    OrderedMap<std::string, std::vector<const QuestData*>> chains;
    for (const QuestData* quest : SortedByNumber(questDictionary, 'O')) {
        if (IsClear(quest->number)) continue;
        chains[quest->target].push_back(quest);
    }
    return chains;
}

// The quest's goal is the left side of the comparison: Greater with value 10 keeps goals from 11
// up, GreaterEqual also keeps 10. All ignores the value. The input order is kept.
std::vector<const QuestData*> QuestController::CheckValueQuery(const std::vector<const QuestData*>& existQuestList,
                                                               int value, SelectType type) {
    if (type == SelectType::All) return existQuestList;
    std::vector<const QuestData*> out;
    for (const QuestData* q : existQuestList) {
        bool keep = false;
        switch (type) {
            case SelectType::Equal: keep = q->count == value; break;
            case SelectType::NotEqual: keep = q->count != value; break;
            case SelectType::Greater: keep = q->count > value; break;
            case SelectType::Less: keep = q->count < value; break;
            case SelectType::GreaterEqual: keep = q->count >= value; break;
            case SelectType::LessEqual: keep = q->count <= value; break;
            case SelectType::All: keep = true; break;
        }
        if (keep) out.push_back(q);
    }
    return out;
}

void QuestController::AddClearQuest(const std::string& questIndex) {
    _clearQuestData.AddClear(questIndex);
    SaveQuestClearData();
}

// Marks the whole list first and writes the file once, where AddClearQuest writes it on each call.
void QuestController::ClearQuestList(const std::vector<std::string>& questIndexList) {
    for (const auto& index : questIndexList) _clearQuestData.AddClear(index);
    SaveQuestClearData();
}

// Finds the row by address, so the target must be a reference into questDictionary; an equal copy
// gives false. The table row stays and only its claim is removed, in memory, until
// SaveQuestClearData is called.
bool QuestController::RemoveInDictionary(const QuestData& target) {
    for (const auto& [number, quest] : questDictionary) {
        if (&quest == &target) {
            _clearQuestData.Remove(number);
            return true;
        }
    }
    return false;
}

// Keys must match exactly, including case. The two key sets differ: "Ad" is known here but not to
// GetAchieveType, and "Planet" the other way round.
QuestType QuestController::GetQuestType(const std::string& target) {
    static const std::pair<const char*, QuestType> keys[] = {
        {"Quest", QuestType::Quest}, {"Perfect", QuestType::Perfect}, {"Score", QuestType::Score},
        {"Ad", QuestType::Ad},       {"Break", QuestType::Break},     {"Play", QuestType::Play},
        {"Money", QuestType::Money}, {"Success", QuestType::Success}, {"Fail", QuestType::Fail}};
    for (const auto& [key, type] : keys)
        if (target == key) return type;
    UnknownKey(target);
    return QuestType::Money;
}

AchieveType QuestController::GetAchieveType(const std::string& target) {
    static const std::pair<const char*, AchieveType> keys[] = {
        {"Perfect", AchieveType::Perfect}, {"Score", AchieveType::Score}, {"Planet", AchieveType::Planet},
        {"Break", AchieveType::Break},     {"Play", AchieveType::Play},   {"Money", AchieveType::Money},
        {"Lotto", AchieveType::Lotto}};
    for (const auto& [key, type] : keys)
        if (target == key) return type;
    UnknownKey(target);
    return AchieveType::Money;
}

// Not const, because fetching the record may start a new day, after which the progress comes from
// the fresh record.
int QuestController::GetDailyProgress(QuestType type) {
    const ob::DailyRecordData& r = DailyRecordData();
    switch (type) {
        case QuestType::Quest: return r.clearQuest;
        case QuestType::Perfect: return r.perpectCombo;
        case QuestType::Score: return r.maxScore;
        case QuestType::Ad: return r.viewAds;
        case QuestType::Break: return r.breakPlanet;
        case QuestType::Play: return r.playEnd;
        case QuestType::Money: return r.gold;
        case QuestType::Success: return r.successPattern;
        case QuestType::Fail: return r.failPattern;
    }
    return 0;
}

// Reads the player's lifetime data, so a new day does not reset it. The recordData pointer is
// dereferenced unchecked and must be set before the first call.
int QuestController::GetAchieveProgress(AchieveType type) {
    const PlayerData& p = DataController::Instance()->playerData;
    const PlayerRecordData& r = *p.recordData;
    switch (type) {
        case AchieveType::Perfect: return r.maxComboCount;
        case AchieveType::Score: return r.maximumScore;
        case AchieveType::Planet: return static_cast<int>(p.collectedPlanetHash.size());
        case AchieveType::Break: return r.breakCount;
        case AchieveType::Play: return r.playCount;
        case AchieveType::Money: return r.earnGold;
        case AchieveType::Lotto: return r.lottoCount;
    }
    return 0;
}

}  // namespace ob
