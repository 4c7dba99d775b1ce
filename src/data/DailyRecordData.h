// The stored counters of the current day (file "DailyData"), which the daily quests compare with
// their goals, plus the shop's rewarded-video time and count. The quest controller decides when
// a day has changed; the record only knows its fields and how a report changes a counter.
#pragma once

#include <cstdint>

#include "data/DataForm.h"
#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"
#include "platform/core/DateTime.h"

namespace ob {

// Which counter a report of the day changes.
enum class DailyRecordType : int {
    ClearQuest = 0,
    PerpectCombo = 1,
    MaxScore = 2,
    ViewAds = 3,
    PlanetBreak = 4,
    PlayCount = 5,
    Gold = 6,
    PatternSuccess = 7,
    PatternFail = 8,
};

class DailyRecordData : public DataForm {
public:
    static constexpr const char* ClassName = "DailyRecordData";

    // A fresh record: read now, last shop video ten minutes ago, all counters 0.
    DailyRecordData();
    DailyRecordData(const DailyRecordData& data) = default;
    DailyRecordData& operator=(const DailyRecordData& data) = default;

    DateTime lastRecordTime;
    DateTime shopAdsTime;
    int32_t dailyAdsCount = 0;
    int32_t clearQuest = 0;
    int32_t perpectCombo = 0;
    int32_t maxScore = 0;
    int32_t viewAds = 0;
    int32_t breakPlanet = 0;
    int32_t playEnd = 0;
    int32_t gold = 0;
    int32_t successPattern = 0;
    int32_t failPattern = 0;
    int32_t preIntValue02 = 0, preIntValue03 = 0, preIntValue04 = 0, preIntValue05 = 0, preIntValue06 = 0,
            preIntValue07 = 0, preIntValue08 = 0, preIntValue09 = 0, preIntValue10 = 0;

    // The counter a report type changes.
    int32_t& Counter(DailyRecordType type);
    int32_t Counter(DailyRecordType type) const { return const_cast<DailyRecordData*>(this)->Counter(type); }
    // MaxScore replaces its counter; every other type adds to its counter.
    void Record(DailyRecordType type, int32_t value);

    // Same local calendar date.
    static bool IsSameDay(const DateTime& a, const DateTime& b) { return a.Date() == b.Date(); }

    // Every field, date kinds included.
    bool SameContent(const DailyRecordData& o) const;

    void ToNrbf(nrbf::GraphBuilder& builder) const;
    static DailyRecordData FromNrbf(const nrbf::Graph& graph);
};

}  // namespace ob
