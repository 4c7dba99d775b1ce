/*
 * Converts the lifetime counters to and from a nested object of a stored graph, and compares two
 * records by value. Three tables pair a stored member name with the field behind it, and the
 * layout, the writer, the reader and the comparison all loop over them. The writer hands over its
 * values by position, so it must follow the order in which the layout names the members: the two
 * dates, then integers, floats and texts. The reader asks for each member by name instead.
 */
#include "data/PlayerRecordData.h"

#include <array>
#include <cstring>

#include "data/nrbf/DotNetNames.h"

namespace ob {
namespace {

using R = PlayerRecordData;
using nrbf::MemberType;
using nrbf::PrimitiveType;

// One integer member: the name it has in the stored graph and the pointer to member through which
// the loops read or set it on a given record.
struct IntField {
    const char* name;
    int32_t R::*field;
};
// The strings belong to the stored format: a field can be renamed freely, but a changed string no
// longer matches graphs written earlier. A new row reaches the layout, writing, reading and
// comparison at once. The array size has to grow with it, and a size above the number of rows
// would leave a null name at the end.
const std::array<IntField, 19> kInts{{{"earnGold", &R::earnGold},
                                      {"useGold", &R::useGold},
                                      {"earnToken", &R::earnToken},
                                      {"useToken", &R::useToken},
                                      {"breakCount", &R::breakCount},
                                      {"failCount", &R::failCount},
                                      {"playCount", &R::playCount},
                                      {"lottoCount", &R::lottoCount},
                                      {"maximumScore", &R::maximumScore},
                                      {"maxComboCount", &R::maxComboCount},
                                      {"preIntValue01", &R::preIntValue01},
                                      {"preIntValue02", &R::preIntValue02},
                                      {"preIntValue03", &R::preIntValue03},
                                      {"preIntValue04", &R::preIntValue04},
                                      {"preIntValue05", &R::preIntValue05},
                                      {"preIntValue06", &R::preIntValue06},
                                      {"preIntValue07", &R::preIntValue07},
                                      {"preIntValue08", &R::preIntValue08},
                                      {"preIntValue09", &R::preIntValue09}}};
// Kept apart from the integers because these are stored as Single and compared by their bits.
const std::array<std::pair<const char*, float R::*>, 9> kFloats{{{"preFloatValue01", &R::preFloatValue01},
                                                                 {"preFloatValue02", &R::preFloatValue02},
                                                                 {"preFloatValue03", &R::preFloatValue03},
                                                                 {"preFloatValue04", &R::preFloatValue04},
                                                                 {"preFloatValue05", &R::preFloatValue05},
                                                                 {"preFloatValue06", &R::preFloatValue06},
                                                                 {"preFloatValue07", &R::preFloatValue07},
                                                                 {"preFloatValue08", &R::preFloatValue08},
                                                                 {"preFloatValue09", &R::preFloatValue09}}};
// The texts come last in the layout, and their values are made by the graph builder rather than as
// primitives.
const std::array<std::pair<const char*, std::string R::*>, 9> kStrings{{{"preStringValue01", &R::preStringValue01},
                                                                        {"preStringValue02", &R::preStringValue02},
                                                                        {"preStringValue03", &R::preStringValue03},
                                                                        {"preStringValue04", &R::preStringValue04},
                                                                        {"preStringValue05", &R::preStringValue05},
                                                                        {"preStringValue06", &R::preStringValue06},
                                                                        {"preStringValue07", &R::preStringValue07},
                                                                        {"preStringValue08", &R::preStringValue08},
                                                                        {"preStringValue09", &R::preStringValue09}}};

// Built on the first call and then shared by every record written. The order of the additions
// fixes the position of each member: 2 dates, 19 integers, 9 floats and 9 texts make 39.
std::shared_ptr<const nrbf::ClassLayout> Layout() {
    static const auto layout = [] {
        std::vector<std::pair<std::string, MemberType>> m;
        // The dates are in no table, so they are spelled out here and again in the comparison, the
        // writer and the reader; another date would have to be added in all four places.
        m.emplace_back("createDate", MemberType::Primitive(PrimitiveType::DateTime));
        m.emplace_back("lastConnectDate", MemberType::Primitive(PrimitiveType::DateTime));
        for (const auto& f : kInts) m.emplace_back(f.name, MemberType::Primitive(PrimitiveType::Int32));
        for (const auto& f : kFloats) m.emplace_back(f.first, MemberType::Primitive(PrimitiveType::Single));
        for (const auto& f : kStrings) m.emplace_back(f.first, MemberType::String());
        return nrbf::GraphBuilder::Layout(R::ClassName, nrbf::names::kGameLibrary, std::move(m));
    }();
    return layout;
}

}  // namespace

// Copies the first date instead of reading the clock again, so both are equal in a new record.
// This relies on createDate being declared before lastConnectDate, as members are initialised in
// declaration order.
PlayerRecordData::PlayerRecordData() : createDate(DateTime::Now()), lastConnectDate(createDate) {}

bool PlayerRecordData::operator==(const PlayerRecordData& o) const {
    // The kind is checked besides the time, so records whose dates differ only in kind count as
    // different.
    if (createDate != o.createDate || createDate.Kind() != o.createDate.Kind() ||
        lastConnectDate != o.lastConnectDate || lastConnectDate.Kind() != o.lastConnectDate.Kind())
        return false;
    for (const auto& f : kInts)
        if (this->*f.field != o.*f.field) return false;
    // Comparing bytes makes a NaN equal to the same NaN and keeps 0.0 and -0.0 apart, which == on
    // floats would not do.
    for (const auto& f : kFloats)
        if (std::memcmp(&(this->*f.second), &(o.*f.second), sizeof(float)) != 0) return false;
    for (const auto& f : kStrings)
        if (this->*f.second != o.*f.second) return false;
    return true;
}

nrbf::Value PlayerRecordData::ToNrbfValue(nrbf::GraphBuilder& b) const {
    std::vector<nrbf::Value> v;
    // Room for all 39 values, so the pushes below do not reallocate.
    v.reserve(2 + kInts.size() + kFloats.size() + kStrings.size());
    v.push_back(nrbf::Value::Of(nrbf::Primitive::DateTime(createDate)));
    v.push_back(nrbf::Value::Of(nrbf::Primitive::DateTime(lastConnectDate)));
    for (const auto& f : kInts) v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(this->*f.field)));
    for (const auto& f : kFloats) v.push_back(nrbf::Value::Of(nrbf::Primitive::Single(this->*f.second)));
    for (const auto& f : kStrings) v.push_back(b.Text(this->*f.second));
    // Value i belongs to member i of the layout: earnGold is at 2, preFloatValue01 at 21 and
    // preStringValue01 at 30 in both. Reordering only one side would store values under the wrong
    // names.
    return b.Class(Layout(), std::move(v));
}

PlayerRecordData PlayerRecordData::FromNrbfObject(const nrbf::GraphView& view, const nrbf::Object& o) {
    // Starts with the current time in both dates; every field is then overwritten from the object.
    // Nothing is caught here, so if a lookup throws, no half-filled record gets out.
    PlayerRecordData r;
    r.createDate = view.DateTimeValue(o, "createDate");
    r.lastConnectDate = view.DateTimeValue(o, "lastConnectDate");
    for (const auto& f : kInts) r.*f.field = view.Int32(o, f.name);
    for (const auto& f : kFloats) r.*f.second = view.Single(o, f.first);
    for (const auto& f : kStrings) r.*f.second = view.Text(o, f.first);
    return r;
}

}  // namespace ob
