/*
 * Sets up a new player's state, compares two states and converts a state to and from the stored
 * object graph. The fields with numbered names are reached through three tables that pair a stored
 * name with a member pointer; the layout, the comparison, the writer and the reader loop over
 * these tables. Writing matches values to the layout by position, while reading asks for members
 * by name. A change of order therefore concerns the layout and the writer together, and a change
 * of name concerns the layout and the reader.
 */
#include "data/PlayerData.h"

#include <array>
#include <cstring>

#include "data/nrbf/DotNetNames.h"
#include "data/nrbf/GraphView.h"

namespace ob {
namespace {

using P = PlayerData;
using nrbf::MemberType;
using nrbf::PrimitiveType;

// An entry pairs the stored member name with a pointer to its field, so f.first names the value
// and this->*f.second reaches it. Entry order sets both the layout positions and the order of the
// written values, which keeps the two in step. A field added here, with the array size raised, is
// picked up by the layout, comparison, writing and reading at once.
const std::array<std::pair<const char*, int32_t P::*>, 9> kInts{{{"preIntValue01", &P::preIntValue01},
                                                                 {"preIntValue02", &P::preIntValue02},
                                                                 {"preIntValue03", &P::preIntValue03},
                                                                 {"preIntValue04", &P::preIntValue04},
                                                                 {"preIntValue05", &P::preIntValue05},
                                                                 {"preIntValue06", &P::preIntValue06},
                                                                 {"preIntValue07", &P::preIntValue07},
                                                                 {"preIntValue08", &P::preIntValue08},
                                                                 {"preIntValue09", &P::preIntValue09}}};
// The floats need a table of their own because a member pointer's type includes the type of its
// field.
const std::array<std::pair<const char*, float P::*>, 9> kFloats{{{"preFloatValue01", &P::preFloatValue01},
                                                                 {"preFloatValue02", &P::preFloatValue02},
                                                                 {"preFloatValue03", &P::preFloatValue03},
                                                                 {"preFloatValue04", &P::preFloatValue04},
                                                                 {"preFloatValue05", &P::preFloatValue05},
                                                                 {"preFloatValue06", &P::preFloatValue06},
                                                                 {"preFloatValue07", &P::preFloatValue07},
                                                                 {"preFloatValue08", &P::preFloatValue08},
                                                                 {"preFloatValue09", &P::preFloatValue09}}};
const std::array<std::pair<const char*, std::string P::*>, 9> kStrings{{{"preStringValue01", &P::preStringValue01},
                                                                        {"preStringValue02", &P::preStringValue02},
                                                                        {"preStringValue03", &P::preStringValue03},
                                                                        {"preStringValue04", &P::preStringValue04},
                                                                        {"preStringValue05", &P::preStringValue05},
                                                                        {"preStringValue06", &P::preStringValue06},
                                                                        {"preStringValue07", &P::preStringValue07},
                                                                        {"preStringValue08", &P::preStringValue08},
                                                                        {"preStringValue09", &P::preStringValue09}}};

// Built on the first call and shared by later ones. Position matters: the nine members listed
// singly take 0 to 8, the integers 9 to 17, the floats 18 to 26 and the strings 27 to 35, so
// ToNrbf must push 36 values in this same order.
std::shared_ptr<const nrbf::ClassLayout> Layout() {
    static const auto layout = [] {
        const MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
        std::vector<std::pair<std::string, MemberType>> m;
        m.emplace_back("currentStageNumber", i32);
        m.emplace_back("gold", i32);
        m.emplace_back("token", i32);
        m.emplace_back("openedCharacterHash", nrbf::GraphBuilder::StringHashSetType());
        m.emplace_back("collectedPlanetHash", nrbf::GraphBuilder::StringHashSetType());
        m.emplace_back("currentCharacterNumber", MemberType::String());
        m.emplace_back("randomDrawCharacterNumber", MemberType::String());
        m.emplace_back("recordData", MemberType::Class(PlayerRecordData::ClassName, nrbf::names::kGameLibrary));
        m.emplace_back("nickName", MemberType::String());
        for (const auto& f : kInts) m.emplace_back(f.first, i32);
        for (const auto& f : kFloats) m.emplace_back(f.first, MemberType::Primitive(PrimitiveType::Single));
        for (const auto& f : kStrings) m.emplace_back(f.first, MemberType::String());
        return nrbf::GraphBuilder::Layout(P::ClassName, nrbf::names::kGameLibrary, std::move(m));
    }();
    return layout;
}

}  // namespace

// A new player has its own counter record from the start, so recordData is not null, and one
// character is already open.
PlayerData::PlayerData() : recordData(std::make_shared<PlayerRecordData>()) {
    openedCharacterHash.insert(StartCharacterNumber);
}

// Compares the counter records by content and not by pointer, so two players with separate but
// equal records can match.
bool PlayerData::SameContent(const PlayerData& o) const {
    if (currentStageNumber != o.currentStageNumber || gold != o.gold || token != o.token ||
        !(openedCharacterHash == o.openedCharacterHash) || !(collectedPlanetHash == o.collectedPlanetHash) ||
        currentCharacterNumber != o.currentCharacterNumber ||
        randomDrawCharacterNumber != o.randomDrawCharacterNumber || nickName != o.nickName ||
        !(*recordData == *o.recordData))
        return false;
    for (const auto& f : kInts)
        if (this->*f.second != o.*f.second) return false;
    // Compares the bits of the floats: a NaN equals another with the same bits, where != would
    // report a difference, while 0.0 and -0.0 count as different.
    for (const auto& f : kFloats)
        if (std::memcmp(&(this->*f.second), &(o.*f.second), sizeof(float)) != 0) return false;
    for (const auto& f : kStrings)
        if (this->*f.second != o.*f.second) return false;
    return true;
}

void PlayerData::ToNrbf(nrbf::GraphBuilder& b) const {
    // The root is the graph's first object, as the stored layout begins with it.
    const nrbf::ObjectIndex root = b.graph().AddClass(Layout(), {});
    // Collected in the order of Layout(); a value pushed out of turn would be stored under another
    // member's name.
    std::vector<nrbf::Value> v;
    v.reserve(Layout()->memberNames.size());
    v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(currentStageNumber)));
    v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(gold)));
    v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(token)));
    v.push_back(b.StringHashSet(openedCharacterHash));
    v.push_back(b.StringHashSet(collectedPlanetHash));
    v.push_back(b.Text(currentCharacterNumber));
    v.push_back(b.Text(randomDrawCharacterNumber));
    // A null record is written as a fresh default one, so the stored player still carries a
    // counter record.
    v.push_back(recordData ? recordData->ToNrbfValue(b) : PlayerRecordData().ToNrbfValue(b));
    v.push_back(b.Text(nickName));
    // These three loops must stay in the layout's order of integers, floats, strings;
    // preIntValue01 lands at position 9, right after nickName at 8.
    for (const auto& f : kInts) v.push_back(nrbf::Value::Of(nrbf::Primitive::Int32(this->*f.second)));
    for (const auto& f : kFloats) v.push_back(nrbf::Value::Of(nrbf::Primitive::Single(this->*f.second)));
    for (const auto& f : kStrings) v.push_back(b.Text(this->*f.second));
    // The root was added without values to take its place first, so they are filled in here
    // through its index once all of them have been built.
    b.graph().at(root).values = std::move(v);
    b.graph().root = nrbf::Value::Ref(root);
}

PlayerData PlayerData::FromNrbf(const nrbf::Graph& graph) {
    const nrbf::GraphView view(graph);
    const nrbf::Object& o = view.Root(ClassName);
    // The default constructor supplies the fresh counter record that remains when the stored one
    // is null.
    PlayerData p;
    p.currentStageNumber = view.Int32(o, "currentStageNumber");
    p.gold = view.Int32(o, "gold");
    p.token = view.Int32(o, "token");
    // Replaces the whole set, including the start character the constructor put in, so the loaded
    // set is what the graph holds.
    p.openedCharacterHash = view.StringHashSet(view.Member(o, "openedCharacterHash"));
    p.collectedPlanetHash = view.StringHashSet(view.Member(o, "collectedPlanetHash"));
    p.currentCharacterNumber = view.Text(o, "currentCharacterNumber");
    p.randomDrawCharacterNumber = view.Text(o, "randomDrawCharacterNumber");
    const nrbf::Value& record = view.Member(o, "recordData");
    // A missing counter record would stop every later record update; a fresh one keeps the rest.
    if (!record.IsNull())
        p.recordData = std::make_shared<PlayerRecordData>(
            PlayerRecordData::FromNrbfObject(view, view.RequireClass(record, PlayerRecordData::ClassName)));
    p.nickName = view.Text(o, "nickName");
    // Members are looked up by the same table names that Layout() uses, so the order of these
    // reads does not matter.
    for (const auto& f : kInts) p.*f.second = view.Int32(o, f.first);
    for (const auto& f : kFloats) p.*f.second = view.Single(o, f.first);
    for (const auto& f : kStrings) p.*f.second = view.Text(o, f.first);
    return p;
}

}  // namespace ob
