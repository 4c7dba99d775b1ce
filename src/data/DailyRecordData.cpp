/*
 * Holds one day's counters and two times, and turns them into an NRBF object graph and back. A
 * report enters through Record, which gets a reference to the matching field from Counter and
 * changes it in place. Comparing, writing and reading all walk one table of name and field pairs,
 * so the three agree on which integers belong to the record. No file is touched here: ToNrbf
 * leaves the finished object as the root of the builder's graph, and FromNrbf reads a graph
 * already in memory.
 */
#include "data/DailyRecordData.h"

#include <array>

#include "data/nrbf/DotNetNames.h"
#include "data/nrbf/GraphView.h"

namespace ob {
namespace {

using D = DailyRecordData;
// The texts are the member names in the stored object, so after renaming one, data stored before
// is no longer found under it. A new counter needs an entry here and a larger array size; without
// the entry it is neither saved, loaded nor compared.
const std::array<std::pair<const char*, int32_t D::*>, 19> kInts{{{"dailyAdsCount", &D::dailyAdsCount},
                                                                  {"clearQuest", &D::clearQuest},
                                                                  {"perpectCombo", &D::perpectCombo},
                                                                  {"maxScore", &D::maxScore},
                                                                  {"viewAds", &D::viewAds},
                                                                  {"breakPlanet", &D::breakPlanet},
                                                                  {"playEnd", &D::playEnd},
                                                                  {"gold", &D::gold},
                                                                  {"successPattern", &D::successPattern},
                                                                  {"failPattern", &D::failPattern},
                                                                  {"preIntValue02", &D::preIntValue02},
                                                                  {"preIntValue03", &D::preIntValue03},
                                                                  {"preIntValue04", &D::preIntValue04},
                                                                  {"preIntValue05", &D::preIntValue05},
                                                                  {"preIntValue06", &D::preIntValue06},
                                                                  {"preIntValue07", &D::preIntValue07},
                                                                  {"preIntValue08", &D::preIntValue08},
                                                                  {"preIntValue09", &D::preIntValue09},
                                                                  {"preIntValue10", &D::preIntValue10}}};

}  // namespace

// Members are initialised in the order the class declares them, so lastRecordTime must stay
// declared before shopAdsTime, which is computed from it.
DailyRecordData::DailyRecordData()
    : lastRecordTime(DateTime::Now()), shopAdsTime(lastRecordTime - TimeSpan(10 * TimeSpan::TicksPerMinute)) {}

int32_t& DailyRecordData::Counter(DailyRecordType type) {
    switch (type) {
        case DailyRecordType::ClearQuest: return clearQuest;
        case DailyRecordType::PerpectCombo: return perpectCombo;
        case DailyRecordType::MaxScore: return maxScore;
        case DailyRecordType::ViewAds: return viewAds;
        case DailyRecordType::PlanetBreak: return breakPlanet;
        case DailyRecordType::PlayCount: return playEnd;
        case DailyRecordType::Gold: return gold;
        case DailyRecordType::PatternSuccess: return successPattern;
        case DailyRecordType::PatternFail: return failPattern;
    }
    // Reached only by a number outside the enum, such as a cast 9, which then counts as gold.
    return gold;
}

void DailyRecordData::Record(DailyRecordType type, int32_t value) {
    int32_t& counter = Counter(type);
    // The sum uses unsigned arithmetic because signed overflow is undefined: 2147483647 plus 1
    // wraps to -2147483648. A negative value still subtracts: 5 and -2 give 3.
    if (type == DailyRecordType::MaxScore) counter = value;
    else counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(value));
}

bool DailyRecordData::SameContent(const DailyRecordData& o) const {
    // The kinds are compared on their own, so equal times marked with different kinds count as
    // different content.
    if (lastRecordTime != o.lastRecordTime || lastRecordTime.Kind() != o.lastRecordTime.Kind() ||
        shopAdsTime != o.shopAdsTime || shopAdsTime.Kind() != o.shopAdsTime.Kind())
        return false;
    for (const auto& f : kInts)
        if (this->*f.second != o.*f.second) return false;
    return true;
}

void DailyRecordData::ToNrbf(nrbf::GraphBuilder& b) const {
    // Built on the first call and reused by later ones. Its member order, two times and then the
    // table's integers, must match the order in which the values are pushed below.
    static const auto layout = [] {
        using nrbf::MemberType;
        using nrbf::PrimitiveType;
        std::vector<std::pair<std::string, MemberType>> m;
        m.emplace_back("lastRecordTime", MemberType::Primitive(PrimitiveType::DateTime));
        m.emplace_back("shopAdsTime", MemberType::Primitive(PrimitiveType::DateTime));
        for (const auto& f : kInts) m.emplace_back(f.first, MemberType::Primitive(PrimitiveType::Int32));
        return nrbf::GraphBuilder::Layout(ClassName, nrbf::names::kGameLibrary, std::move(m));
    }();
    std::vector<nrbf::Value> v;
    v.push_back(nrbf::Value::Of(nrbf::Primitive::DateTime(lastRecordTime)));
    v.push_back(nrbf::Value::Of(nrbf::Primitive::DateTime(shopAdsTime)));
    for (const auto& f : kInts) v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(this->*f.second)));
    b.graph().root = b.Class(layout, std::move(v));
}

DailyRecordData DailyRecordData::FromNrbf(const nrbf::Graph& graph) {
    const nrbf::GraphView view(graph);
    const nrbf::Object& o = view.Root(ClassName);
    DailyRecordData d;
    d.lastRecordTime = view.DateTimeValue(o, "lastRecordTime");
    d.shopAdsTime = view.DateTimeValue(o, "shopAdsTime");
    for (const auto& f : kInts) d.*f.second = view.Int32(o, f.first);
    return d;
}

}  // namespace ob
