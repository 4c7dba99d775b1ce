/*
 * Turns a save folder into JSON and applies FIELD=VALUE changes to it. Both entry points load
 * files into Loaded records; Show passes these to the JSON builders, while Set keeps them in one
 * Folder that the changes share. Set resolves a name to a Field, whose apply function checks the
 * value and obtains the record through Folder::Edit, which also marks the file as touched. Rules
 * that span several fields are checked after the last change, and only then are the touched files
 * written. The table of fields drives both the look-up and the help list.
 */
#include "orbit-save/SaveTool.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "data/BinaryStream.h"
#include "data/CSVStream.h"
#include "data/CharacterData.h"
#include "data/ClearQuestData.h"
#include "data/DailyRecordData.h"
#include "data/OptionData.h"
#include "data/PlanetData.h"
#include "data/PlanetDecoItemData.h"
#include "data/PlanetDecoStateData.h"
#include "data/PlayerData.h"
#include "data/TableLoader.h"
#include "frame/NicknameRule.h"
#include "platform/io/AtomicFile.h"
#include "progression/QuestData.h"

namespace ob::savetool {
namespace {

using json = nlohmann::ordered_json;

// The game's file names (the data controller's and the quest controller's).
constexpr const char* kPlayerFile = "PlayerData";
constexpr const char* kDecoFile = "PlanetDeco";
constexpr const char* kClearFile = "QuestData";
constexpr const char* kDailyFile = "DailyData";
constexpr const char* kOptionFile = OptionData::FileName;

// ------------------------------------------------------------------ reading

enum class FileState { Missing, Read, Unreadable };

// One file's load result. Unless state is Read, record holds the type's defaults, which is what
// Folder::Edit hands out for a Missing file. The error text is filled in only for Unreadable.
template <class T>
struct Loaded {
    FileState state = FileState::Missing;
    T record{};
    std::string error;
};

// Loads one binary record without throwing on a bad file: failures to read or decode become
// Unreadable with a reason, so one damaged file does not stop Show, or a Set that never touches
// it.
template <class T>
Loaded<T> LoadRecord(const std::filesystem::path& dir, const char* name) {
    Loaded<T> out;
    const std::filesystem::path file = BinaryStream::FilePath(dir, name);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return out;
    std::string bytes;
    if (!AtomicFile::Read(file, bytes, &ec)) {
        out.state = FileState::Unreadable;
        out.error = "cannot read " + file.string() + ": " + ec.message();
        return out;
    }
    // The game takes an empty file for a first start: defaults.
    if (bytes.empty()) return out;
    // Decoding reports bad content by exception. The state becomes Read only after the assignment
    // succeeded, so a failed decode cannot pass for a loaded record.
    try {
        out.record = BinaryStream::Decode<T>(bytes);
        out.state = FileState::Read;
    } catch (const std::exception& e) {
        out.state = FileState::Unreadable;
        out.error = e.what();
    }
    return out;
}

// The options are stored as CSV text, not as a binary record, so they need their own loader. It
// gives the same three states as LoadRecord, and an exception from either reading or parsing ends
// as Unreadable.
Loaded<OptionData> LoadOption(const std::filesystem::path& dir) {
    Loaded<OptionData> out;
    if (!CSVStream::Exist(dir, kOptionFile)) return out;
    try {
        out.record = OptionData::FromLines(CSVStream::Read(dir, kOptionFile));
        out.state = FileState::Read;
    } catch (const std::exception& e) {
        out.state = FileState::Unreadable;
        out.error = e.what();
    }
    return out;
}

// Starting from json::array() makes an empty set print as [] and not as null, which Show reserves
// for a file that gave no record.
json ListJson(const OrderedSet<std::string>& set) {
    json a = json::array();
    for (const std::string& s : set) a.push_back(s);
    return a;
}

json ListJson(const std::vector<std::string>& list) {
    json a = json::array();
    for (const std::string& s : list) a.push_back(s);
    return a;
}

// Pads to two digits to match the stored names: 1 gives "01" and 10 gives "10". It is meant for
// counts from 0 up.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The spare fields every stored record carries ("preIntValue01"...), numbered from `first`.
template <class R, class V>
void Spares(json& j, const R& r, const char* prefix, int first, std::initializer_list<V R::*> fields) {
    // The key comes from the position in the list, not from the member itself, so the callers must
    // list the members in number order without gaps. With first = 1, the third member is shown as
    // "preIntValue03".
    int n = first;
    for (V R::*f : fields) j[prefix + Two(n++)] = r.*f;
}

// The keys are the member names, and the ten counters here are the ones Fields() offers as
// "recordData.<name>". A counter added to only one of the two places would be shown but not
// settable, or the reverse.
json RecordJson(const PlayerRecordData& r) {
    using R = PlayerRecordData;
    json j{{"createDate", r.createDate.ToString()},
           {"lastConnectDate", r.lastConnectDate.ToString()},
           {"earnGold", r.earnGold},
           {"useGold", r.useGold},
           {"earnToken", r.earnToken},
           {"useToken", r.useToken},
           {"breakCount", r.breakCount},
           {"failCount", r.failCount},
           {"playCount", r.playCount},
           {"lottoCount", r.lottoCount},
           {"maximumScore", r.maximumScore},
           {"maxComboCount", r.maxComboCount}};
    Spares<R, int32_t>(j, r, "preIntValue", 1,
                       {&R::preIntValue01, &R::preIntValue02, &R::preIntValue03, &R::preIntValue04, &R::preIntValue05,
                        &R::preIntValue06, &R::preIntValue07, &R::preIntValue08, &R::preIntValue09});
    Spares<R, float>(
        j, r, "preFloatValue", 1,
        {&R::preFloatValue01, &R::preFloatValue02, &R::preFloatValue03, &R::preFloatValue04, &R::preFloatValue05,
         &R::preFloatValue06, &R::preFloatValue07, &R::preFloatValue08, &R::preFloatValue09});
    Spares<R, std::string>(
        j, r, "preStringValue", 1,
        {&R::preStringValue01, &R::preStringValue02, &R::preStringValue03, &R::preStringValue04, &R::preStringValue05,
         &R::preStringValue06, &R::preStringValue07, &R::preStringValue08, &R::preStringValue09});
    return j;
}

json PlayerJson(const PlayerData& p) {
    using P = PlayerData;
    json j{{"currentStageNumber", p.currentStageNumber},
           {"gold", p.gold},
           {"token", p.token},
           {"openedCharacterHash", ListJson(p.openedCharacterHash)},
           {"collectedPlanetHash", ListJson(p.collectedPlanetHash)},
           {"currentCharacterNumber", p.currentCharacterNumber},
           {"randomDrawCharacterNumber", p.randomDrawCharacterNumber},
           {"recordData", RecordJson(p.recordData ? *p.recordData : PlayerRecordData())},
           {"nickName", p.nickName}};
    Spares<P, int32_t>(j, p, "preIntValue", 1,
                       {&P::preIntValue01, &P::preIntValue02, &P::preIntValue03, &P::preIntValue04, &P::preIntValue05,
                        &P::preIntValue06, &P::preIntValue07, &P::preIntValue08, &P::preIntValue09});
    Spares<P, float>(
        j, p, "preFloatValue", 1,
        {&P::preFloatValue01, &P::preFloatValue02, &P::preFloatValue03, &P::preFloatValue04, &P::preFloatValue05,
         &P::preFloatValue06, &P::preFloatValue07, &P::preFloatValue08, &P::preFloatValue09});
    Spares<P, std::string>(
        j, p, "preStringValue", 1,
        {&P::preStringValue01, &P::preStringValue02, &P::preStringValue03, &P::preStringValue04, &P::preStringValue05,
         &P::preStringValue06, &P::preStringValue07, &P::preStringValue08, &P::preStringValue09});
    return j;
}

json DecoJson(const PlanetDecoStateData& d) {
    return {{"_itemDataList", ListJson(d.ItemDataList())}, {"_ownItemDataList", ListJson(d.OwnItemDataList())}};
}

json ClearJson(const ClearQuestData& c) {
    // An explicit object, so that a record with no cleared quests shows {} and not null.
    json m = json::object();
    for (const auto& [number, time] : c.questClearDictionary) m[number] = time.ToString();
    return {{"questClearDictionary", m}};
}

// The daily counters a change may set, in the record's order.
using D = DailyRecordData;
// One list serves both DailyJson and Fields(), so a counter added here becomes visible and
// settable together. The strings are the names users type and the JSON keys, so their spelling
// must stay in step with the members.
const std::vector<std::pair<const char*, int32_t D::*>>& DailyCounters() {
    static const std::vector<std::pair<const char*, int32_t D::*>> list{{"dailyAdsCount", &D::dailyAdsCount},
                                                                        {"clearQuest", &D::clearQuest},
                                                                        {"perpectCombo", &D::perpectCombo},
                                                                        {"maxScore", &D::maxScore},
                                                                        {"viewAds", &D::viewAds},
                                                                        {"breakPlanet", &D::breakPlanet},
                                                                        {"playEnd", &D::playEnd},
                                                                        {"gold", &D::gold},
                                                                        {"successPattern", &D::successPattern},
                                                                        {"failPattern", &D::failPattern}};
    return list;
}

json DailyJson(const DailyRecordData& d) {
    json j{{"lastRecordTime", d.lastRecordTime.ToString()}, {"shopAdsTime", d.shopAdsTime.ToString()}};
    for (const auto& [name, field] : DailyCounters()) j[name] = d.*field;
    // The spare integers of this record start at 02, hence first = 2: nine members give the keys
    // "preIntValue02" to "preIntValue10".
    Spares<D, int32_t>(j, d, "preIntValue", 2,
                       {&D::preIntValue02, &D::preIntValue03, &D::preIntValue04, &D::preIntValue05, &D::preIntValue06,
                        &D::preIntValue07, &D::preIntValue08, &D::preIntValue09, &D::preIntValue10});
    return j;
}

json OptionJson(const OptionData& o) {
    return {
        {"bgmVolume", o.bgmVolume}, {"sfxVolume", o.sfxVolume}, {"vibration", o.vibration}, {"language", o.language}};
}

// Adds one file's entry. T has to be named by the caller, because it cannot be deduced from a
// plain function passed where a std::function is expected.
template <class T>
void Put(json& out, const char* name, const Loaded<T>& file, const std::function<json(const T&)>& toJson) {
    if (file.state == FileState::Read) out[name] = toJson(file.record);
    else out[name] = nullptr;
    // The file's own entry is already null here; the reason goes into a separate object. Indexing
    // creates "unreadable" on first use, so the key is absent when no file failed.
    if (file.state == FileState::Unreadable) out["unreadable"][name] = file.error;
}

// Uses the error_code form so that a failing look-up counts as "no folder" and reaches the caller
// as SaveToolError, not as a filesystem exception.
void RequireFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw SaveToolError("no data folder " + dir.string());
}

// ------------------------------------------------------------------ values

int32_t IntValue(const std::string& field, const std::string& text, int64_t lo, int64_t hi) {
    // Parsed as 64-bit so that a value just past int32 is still read and gets the range message:
    // 3000000000 parses, then fails against kIntMax. The final cast loses nothing as long as
    // callers keep lo and hi within int32.
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character it cannot use, so p != end is what refuses "12x". It
    // also skips no blanks and takes no plus sign, so " 5" and "+5" are refused. A number too long
    // for 64 bits fails here too, through ec.
    if (text.empty() || ec != std::errc() || p != end)
        throw SaveToolError(field + ": \"" + text + "\" is not a whole number");
    if (v < lo || v > hi)
        throw SaveToolError(field + ": " + text + " is out of range (" + std::to_string(lo) + " to " +
                            std::to_string(hi) + ")");
    return static_cast<int32_t>(v);
}

// Only these exact spellings count; "TRUE" or "yes" raises an error and is not taken as false.
bool BoolValue(const std::string& field, const std::string& text) {
    if (text == "true" || text == "True" || text == "1") return true;
    if (text == "false" || text == "False" || text == "0") return false;
    throw SaveToolError(field + ": \"" + text + "\" is not true or false");
}

// Comma-separated numbers, each known to `known` (the table's keys), none twice.
template <class Keys>
std::vector<std::string> ListValue(const std::string& field, const std::string& text, const Keys& known,
                                   const char* table) {
    // The result keeps the order in which the numbers were typed; the set is there only to find
    // repeats.
    std::vector<std::string> out;
    std::set<std::string> seen;
    // An empty text means an empty list, which is how a list is cleared. Without this early return
    // the loop would report it as an empty entry.
    if (text.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For "1,25" the first pass finds the comma at 1, takes "1" and moves start to 2; the
        // second finds no comma, takes "25" and stops. A trailing comma, as in "1,", leaves start
        // at the end of the text, so the next item is empty and is refused. Blanks are not trimmed
        // and stay part of the item.
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty()) throw SaveToolError(field + ": empty entry in \"" + text + "\"");
        if (!known.contains(item))
            throw SaveToolError(field + ": \"" + item + "\" is not a number of the " + table + " table");
        if (!seen.insert(item).second) throw SaveToolError(field + ": \"" + item + "\" is listed twice");
        out.push_back(std::move(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The largest int32_t, the upper bound for the counters, which are stored as int32_t.
constexpr int64_t kIntMax = 2147483647;

// ------------------------------------------------------------------ the set of changes

// Everything a change may touch, loaded once, changed in memory, written at the end.
struct Folder {
    std::filesystem::path dir;
    Loaded<PlayerData> player;
    Loaded<PlanetDecoStateData> deco;
    Loaded<DailyRecordData> daily;
    Loaded<ClearQuestData> clears;
    Loaded<OptionData> option;
    // Names of the files handed out by Edit. This set, not the load state, decides what Set checks
    // and writes, so a Missing file that was edited is created from defaults plus the change.
    std::set<std::string> touched;

    // Tables, read when a change needs them.
    std::optional<OrderedMap<std::string, CharacterData>> characters;
    std::optional<OrderedMap<std::string, PlanetData>> planets;
    std::optional<OrderedMap<std::string, PlanetDecoItemData>> decoItems;

    // The way to a record for changing it. Writing to a record without going through here would
    // leave its file out of touched, and the change would be dropped without a message.
    template <class T>
    T& Edit(Loaded<T>& file, const char* name) {
        // An Unreadable file has only defaults in record, so saving it would replace the stored
        // contents with a nearly empty record. Refusing here, and not at load, lets changes to
        // other files go ahead.
        if (file.state == FileState::Unreadable)
            throw SaveToolError(std::string(name) + " cannot be read (" + file.error +
                                "); it may still hold progress: move it away or restore it first");
        touched.insert(name);
        return file.record;
    }

    // Loads a table on first use and keeps it in the slot, so changes that need no table, such as
    // gold, work without the asset folder. The returned reference stays valid for the life of the
    // Folder, since a filled slot is not replaced.
    template <class Record>
    static const OrderedMap<std::string, Record>& Table(std::optional<OrderedMap<std::string, Record>>& slot,
                                                        const char* table) {
        if (!slot) {
            // Loaded into a local first, so a load that throws halfway leaves the slot empty and
            // not holding part of a table.
            OrderedMap<std::string, Record> rows;
            try {
                TableLoader::Load(table, rows);
            } catch (const std::exception& e) {
                throw SaveToolError(std::string("cannot check against the tables: ") + e.what() +
                                    " (give the asset folder with --assets)");
            }
            slot = std::move(rows);
        }
        return *slot;
    }
    const OrderedMap<std::string, CharacterData>& Characters() { return Table(characters, "CharacterData"); }
    const OrderedMap<std::string, PlanetData>& Planets() { return Table(planets, "PlanetData"); }
    const OrderedMap<std::string, PlanetDecoItemData>& DecoItems() { return Table(decoItems, "PlanetDecoItemData"); }

    // The day's record the game would keep: a record of an earlier day starts over, as the game
    // does at its next start, and the day's claimed quests go with it.
    DailyRecordData& Daily() {
        DailyRecordData& d = Edit(daily, kDailyFile);
        if (daily.state == FileState::Read && DailyRecordData::IsSameDay(d.lastRecordTime, DateTime::Now())) return d;
        // Reached with state Read only when the stored record is from another day. A Missing file
        // has no earlier day to close, so the cleared quests stay as they are and no quest table
        // is needed.
        if (daily.state == FileState::Read) {
            OrderedMap<std::string, QuestData> quests;
            try {
                TableLoader::Load<QuestData>("QuestData", quests, [](const QuestData& q) { return q.number; });
            } catch (const std::exception& e) {
                throw SaveToolError(std::string("cannot check against the tables: ") + e.what());
            }
            // This marks the quest file as touched as well, so a change to one daily counter can
            // write two files. It also means an unreadable quest file refuses the change. The
            // table is loaded first because it alone tells which quests are daily.
            ClearQuestData& c = Edit(clears, kClearFile);
            for (const auto& [number, quest] : quests)
                if (quest.IsDaily()) c.Remove(number);
        }
        // Assigning through the reference replaces the record inside the Folder, so the times and
        // spare fields start over along with the counters. With the state set to Read, the next
        // daily change goes through the same-day test and is not treated as a missing file.
        d = DailyRecordData();
        daily.state = FileState::Read;
        return d;
    }
};

// One settable field. The apply function receives the name as the user typed it, with or without
// the file part, and uses it only in error messages. It throws SaveToolError to refuse a value.
struct Field {
    const char* file;
    std::string name;
    std::string help;
    std::function<void(Folder&, const std::string& qualified, const std::string& value)> apply;
};

// Built once and never changed afterwards, so references and pointers to its entries stay valid;
// Resolve and Set rely on that. The order matters too: a bare name goes to the first match, so the
// player fields must stay ahead of the daily ones for "gold" to mean the player's gold.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        // The stored function captures member and lo by value because it outlives this helper and
        // the list f being built. Only the helper itself may hold f by reference.
        auto playerInt = [&f](const char* name, int32_t PlayerData::*member, int64_t lo, const char* help) {
            f.push_back({kPlayerFile, name, help, [member, lo](Folder& d, const std::string& q, const std::string& v) {
                             d.Edit(d.player, kPlayerFile).*member = IntValue(q, v, lo, kIntMax);
                         }});
        };
        playerInt("currentStageNumber", &PlayerData::currentStageNumber, 1, "stage number (1 or more)");
        playerInt("gold", &PlayerData::gold, 0, "gold (0 or more)");
        playerInt("token", &PlayerData::token, 0, "tokens (0 or more)");
        f.push_back({kPlayerFile, "nickName", "nickname (the first start's rule; empty asks again)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         // Check returns an empty result for a name that follows the rule. An
                         // empty nickname skips the check on purpose, as it is the way to clear
                         // the name.
                         if (!v.empty() && !NicknameRule::Check(v).empty())
                             throw SaveToolError(q + ": \"" + v +
                                                 "\" breaks the nickname rule (digits and Latin letters, 4 to 16; "
                                                 "2 to 8 with other letters)");
                         d.Edit(d.player, kPlayerFile).nickName = v;
                     }});
        f.push_back({kPlayerFile, "openedCharacterHash", "owned characters (numbers, comma-separated)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         auto list = ListValue(q, v, d.Characters(), "CharacterData");
                         PlayerData& p = d.Edit(d.player, kPlayerFile);
                         // The new list replaces the old set and does not add to it. An empty
                         // value leaves no owned characters, which Set then refuses, because the
                         // chosen character cannot be among them.
                         p.openedCharacterHash = OrderedSet<std::string>();
                         for (const std::string& n : list) p.openedCharacterHash.insert(n);
                     }});
        f.push_back({kPlayerFile, "currentCharacterNumber", "the chosen character (must be owned)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         // Only table membership is checked here. Ownership waits for the end of
                         // Set, so the chosen character and the owned list can be changed together
                         // in either order.
                         if (!d.Characters().contains(v))
                             throw SaveToolError(q + ": \"" + v + "\" is not a number of the CharacterData table");
                         d.Edit(d.player, kPlayerFile).currentCharacterNumber = v;
                     }});
        f.push_back({kPlayerFile, "collectedPlanetHash", "collected planets (numbers, comma-separated)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         auto list = ListValue(q, v, d.Planets(), "PlanetData");
                         PlayerData& p = d.Edit(d.player, kPlayerFile);
                         p.collectedPlanetHash = OrderedSet<std::string>();
                         for (const std::string& n : list) p.collectedPlanetHash.insert(n);
                     }});
        using R = PlayerRecordData;
        const std::pair<const char*, int32_t R::*> records[] = {
            {"earnGold", &R::earnGold},          {"useGold", &R::useGold},       {"earnToken", &R::earnToken},
            {"useToken", &R::useToken},          {"breakCount", &R::breakCount}, {"failCount", &R::failCount},
            {"playCount", &R::playCount},        {"lottoCount", &R::lottoCount}, {"maximumScore", &R::maximumScore},
            {"maxComboCount", &R::maxComboCount}};
        for (const auto& [name, member] : records)
            f.push_back({kPlayerFile, std::string("recordData.") + name, "lifetime counter (0 or more)",
                         [member = member](Folder& d, const std::string& q, const std::string& v) {
                             PlayerData& p = d.Edit(d.player, kPlayerFile);
                             // A copy of the record: the counters are shared between copies.
                             auto record =
                                 std::make_shared<PlayerRecordData>(p.recordData ? *p.recordData : PlayerRecordData());
                             (*record).*member = IntValue(q, v, 0, kIntMax);
                             // Swapped in only after the value was accepted. A second counter in
                             // the same run copies this new record, so the earlier change is kept.
                             p.recordData = std::move(record);
                         }});
        f.push_back({kDecoFile, "_ownItemDataList", "owned decoration items (numbers, comma-separated)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         auto list = ListValue(q, v, d.DecoItems(), "PlanetDecoItemData");
                         PlanetDecoStateData& s = d.Edit(d.deco, kDecoFile);
                         // SetLists takes both lists, so the placed items are passed back
                         // unchanged. Removing an owned item that is still placed is not caught
                         // here but by the check at the end of Set.
                         s.SetLists(s.ItemDataList(), std::move(list));
                     }});
        f.push_back({kDecoFile, "_itemDataList", "placed decoration items (owned, at most one per location)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         const auto& items = d.DecoItems();
                         auto list = ListValue(q, v, items, "PlanetDecoItemData");
                         std::map<int32_t, std::string> byLocation;
                         for (const std::string& n : list) {
                             // The look-up needs no test for a miss, since ListValue has already
                             // refused numbers that are not in this table.
                             const int32_t location = items.find(n)->second.location;
                             // emplace leaves an existing entry alone and reports false, so the
                             // message can name both the item already at the location and the one
                             // that clashes with it.
                             if (!byLocation.emplace(location, n).second)
                                 throw SaveToolError(q + ": \"" + byLocation.at(location) + "\" and \"" + n +
                                                     "\" both go at location " + std::to_string(location));
                         }
                         std::vector<std::string> placed;  // kept in location order, as the game keeps it
                         // The map is ordered by location, not by input: if item "7" belongs at
                         // location 3 and item "9" at location 1, then "7,9" is stored as "9",
                         // "7".
                         for (auto& [location, n] : byLocation) placed.push_back(n);
                         PlanetDecoStateData& s = d.Edit(d.deco, kDecoFile);
                         s.SetLists(std::move(placed), s.OwnItemDataList());
                     }});
        for (const auto& [name, member] : DailyCounters())
            f.push_back({kDailyFile, name, "today's counter (0 or more)",
                         [member = member](Folder& d, const std::string& q, const std::string& v) {
                             // Parsed before Daily() is called, so a bad value is reported before
                             // any quest table is loaded or the day's record is started over.
                             const int32_t value = IntValue(q, v, 0, kIntMax);
                             d.Daily().*member = value;
                         }});
        auto optionInt = [&f](const char* name, int32_t OptionData::*member, int64_t lo, int64_t hi, const char* help) {
            f.push_back(
                {kOptionFile, name, help, [member, lo, hi](Folder& d, const std::string& q, const std::string& v) {
                     const int32_t value = IntValue(q, v, lo, hi);
                     d.Edit(d.option, kOptionFile).*member = value;
                 }});
        };
        optionInt("bgmVolume", &OptionData::bgmVolume, 0, 100, "music volume (0 to 100)");
        optionInt("sfxVolume", &OptionData::sfxVolume, 0, 100, "effect volume (0 to 100)");
        optionInt("language", &OptionData::language, 0, 42, "language code (23 Korean, 10 English)");
        f.push_back({kOptionFile, "vibration", "vibration (true or false)",
                     [](Folder& d, const std::string& q, const std::string& v) {
                         const bool on = BoolValue(q, v);
                         d.Edit(d.option, kOptionFile).vibration = on;
                     }});
        return f;
    }();
    return fields;
}

// Tries FILE.FIELD first, then the whole text as a bare name. "recordData.earnGold" splits into a
// file "recordData" that matches nothing, and is then found by the second loop.
const Field& Resolve(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        // Only the first dot splits, so "PlayerData.recordData.earnGold" gives the file
        // "PlayerData" and the field "recordData.earnGold".
        const std::string file = name.substr(0, dot);
        const std::string rest = name.substr(dot + 1);
        for (const Field& f : Fields())
            if (file == f.file && rest == f.name) return f;
    }
    for (const Field& f : Fields())
        if (name == f.name) return f;
    throw SaveToolError("unknown field \"" + name + "\" (orbit-save help lists the fields)");
}

// Saves one binary record if a change touched it, and notes its name for the caller. Untouched
// files are skipped, so they are not rewritten even though Set loaded them.
template <class T>
void WriteRecord(const Folder& d, const Loaded<T>& file, const char* name, std::vector<std::string>& written) {
    if (!d.touched.count(name)) return;
    if (!BinaryStream::Save(file.record, d.dir, name))
        throw SaveToolError(std::string("cannot write ") + name + " in " + d.dir.string());
    written.push_back(name);
}

}  // namespace

json Show(const std::filesystem::path& dataDir) {
    RequireFolder(dataDir);
    json out = json::object();
    // The JSON keeps insertion order, so the order of these calls is the order in the output.
    Put<PlayerData>(out, kPlayerFile, LoadRecord<PlayerData>(dataDir, kPlayerFile), PlayerJson);
    Put<PlanetDecoStateData>(out, kDecoFile, LoadRecord<PlanetDecoStateData>(dataDir, kDecoFile), DecoJson);
    Put<ClearQuestData>(out, kClearFile, LoadRecord<ClearQuestData>(dataDir, kClearFile), ClearJson);
    Put<DailyRecordData>(out, kDailyFile, LoadRecord<DailyRecordData>(dataDir, kDailyFile), DailyJson);
    Put<OptionData>(out, kOptionFile, LoadOption(dataDir), OptionJson);
    return out;
}

Assignment ParseAssignment(const std::string& text) {
    const std::size_t eq = text.find('=');
    // Splits at the first '=', so a value may contain more of them: "nickName=a=b" gives the value
    // "a=b". "gold=" passes here with an empty value, which the field itself accepts or refuses;
    // "=5" has no field name and is refused.
    if (eq == std::string::npos || eq == 0) throw SaveToolError("\"" + text + "\" is not FIELD=VALUE");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::pair<std::string, std::string>> SettableFields() {
    std::vector<std::pair<std::string, std::string>> out;
    // Gives the full FILE.FIELD form, which Resolve accepts and which tells apart names that occur
    // in two files, such as gold.
    for (const Field& f : Fields()) out.emplace_back(std::string(f.file) + "." + f.name, f.help);
    return out;
}

std::vector<std::string> Set(const std::filesystem::path& dataDir, const std::vector<Assignment>& changes) {
    RequireFolder(dataDir);
    if (changes.empty()) throw SaveToolError("nothing to set");
    Folder d;
    d.dir = dataDir;
    // All five files are loaded up front, and an unreadable one is no error yet; Edit raises it
    // only when a change needs that file.
    d.player = LoadRecord<PlayerData>(dataDir, kPlayerFile);
    d.deco = LoadRecord<PlanetDecoStateData>(dataDir, kDecoFile);
    d.daily = LoadRecord<DailyRecordData>(dataDir, kDailyFile);
    d.clears = LoadRecord<ClearQuestData>(dataDir, kClearFile);
    d.option = LoadOption(dataDir);
    // Compares resolved entries and not the typed names, so "gold" and "PlayerData.gold" in one
    // request count as the same field given twice.
    std::set<const Field*> seen;
    for (const Assignment& a : changes) {
        const Field& f = Resolve(a.field);
        if (!seen.insert(&f).second) throw SaveToolError(a.field + " is given twice");
        f.apply(d, a.field, a.value);
    }
    // The whole state must still be one the game can play.
    const PlayerData& p = d.player.record;
    // Runs for any change to the player file, so even a change of gold is refused while the stored
    // character is not among the owned ones. It has to come after the loop, when both fields have
    // their final values.
    if (d.touched.count(kPlayerFile) && !p.openedCharacterHash.count(p.currentCharacterNumber))
        throw SaveToolError("currentCharacterNumber \"" + p.currentCharacterNumber +
                            "\" is not among the owned characters (openedCharacterHash)");
    if (d.touched.count(kDecoFile)) {
        const PlanetDecoStateData& s = d.deco.record;
        // Checked on the final lists, so an item can be placed and added to the owned items in one
        // request, in either order.
        for (const std::string& n : s.ItemDataList())
            if (!s.IsOwnItem(n)) throw SaveToolError("_itemDataList: \"" + n + "\" is placed but not owned");
    }
    // From here on files are changed, so any new check belongs above this line. The returned names
    // follow the order of the writes below, not the order of the changes.
    std::vector<std::string> written;
    WriteRecord(d, d.player, kPlayerFile, written);
    WriteRecord(d, d.deco, kDecoFile, written);
    WriteRecord(d, d.daily, kDailyFile, written);
    WriteRecord(d, d.clears, kClearFile, written);
    if (d.touched.count(kOptionFile)) {
        // The CSV writer reports failure by exception where BinaryStream::Save returns false; both
        // reach the caller as SaveToolError.
        try {
            CSVStream::Save(dataDir, kOptionFile, d.option.record.ToCSVObject());
        } catch (const std::exception& e) {
            throw SaveToolError(std::string("cannot write Option: ") + e.what());
        }
        written.push_back(kOptionFile);
    }
    return written;
}

}  // namespace ob::savetool
