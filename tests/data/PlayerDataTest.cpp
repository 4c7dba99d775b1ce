// The stored player record: defaults, copies, member-for-member round trips through the object
// file, and the runtime's layout of its sets, texts and nested record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/BinaryStream.h"
#include "data/PlayerData.h"
#include "data/nrbf/GraphView.h"
#include "data/nrbf/Reader.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

PlayerData Filled() {
    PlayerData p;
    p.currentStageNumber = 17;
    p.gold = -200;
    p.token = 35;
    p.openedCharacterHash.insert("12102");
    p.openedCharacterHash.insert("12107");
    p.collectedPlanetHash.insert("31004");
    p.currentCharacterNumber = "12107";
    p.randomDrawCharacterNumber = "12103";
    p.nickName = "별빛 Pilot";
    p.recordData->createDate = DateTime(2024, 3, 9, 22, 15, 3, DateTimeKind::Local).AddTicks(1234567);
    p.recordData->lastConnectDate = DateTime(2024, 3, 10, 8, 0, 0, DateTimeKind::Utc);
    p.recordData->earnGold = 51230;
    p.recordData->useGold = 40000;
    p.recordData->earnToken = 12;
    p.recordData->useToken = 7;
    p.recordData->breakCount = 301;
    p.recordData->failCount = 44;
    p.recordData->playCount = 60;
    p.recordData->lottoCount = 9;
    p.recordData->maximumScore = 987654;
    p.recordData->maxComboCount = 88;
    p.recordData->preIntValue05 = 5;
    p.recordData->preFloatValue09 = 0.5f;
    p.recordData->preStringValue03 = "r3";
    p.preIntValue01 = 1;
    p.preIntValue09 = -9;
    p.preFloatValue02 = 2.25f;
    p.preStringValue01 = "s1";
    p.preStringValue09 = "12107";  // the same text as another member
    return p;
}

TEST(PlayerData, DefaultsOwnAndChooseTheStartingCharacter) {
    DateTime::SetNowOverride([] { return DateTime(2025, 1, 2, 3, 4, 5, DateTimeKind::Local); });
    const PlayerData p;
    DateTime::SetNowOverride({});
    EXPECT_EQ(p.currentStageNumber, 1);
    EXPECT_EQ(p.gold, 0);
    EXPECT_EQ(p.token, 0);
    EXPECT_EQ(p.openedCharacterHash, (OrderedSet<std::string>{"12101"}));
    EXPECT_TRUE(p.collectedPlanetHash.empty());
    EXPECT_EQ(p.currentCharacterNumber, "12101");
    EXPECT_EQ(p.randomDrawCharacterNumber, "");
    EXPECT_EQ(p.nickName, "");
    ASSERT_NE(p.recordData, nullptr);
    EXPECT_EQ(p.recordData->createDate, DateTime(2025, 1, 2, 3, 4, 5));
    EXPECT_EQ(p.recordData->lastConnectDate, p.recordData->createDate);
    EXPECT_EQ(p.recordData->earnGold, 0);
    EXPECT_EQ(p.recordData->maxComboCount, 0);
}

TEST(PlayerData, CopyMakesNewSetsButSharesTheCounters) {
    PlayerData a;
    PlayerData b(a);
    b.openedCharacterHash.insert("12105");
    b.recordData->earnGold = 10;
    EXPECT_FALSE(a.openedCharacterHash.contains("12105"));
    EXPECT_EQ(a.recordData->earnGold, 10);
    const PlayerRecordData copy(*a.recordData);
    a.recordData->earnGold = 11;
    EXPECT_EQ(copy.earnGold, 10);
}

TEST(PlayerData, RoundTripsMemberForMember) {
    const PlayerData p = Filled();
    const PlayerData back = BinaryStream::Decode<PlayerData>(BinaryStream::Encode(p));
    EXPECT_TRUE(back.SameContent(p));
    EXPECT_EQ(back.recordData->createDate.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.recordData->lastConnectDate.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(back.openedCharacterHash.items(), (std::vector<std::string>{"12101", "12102", "12107"}));
    const PlayerData d;
    EXPECT_TRUE(BinaryStream::Decode<PlayerData>(BinaryStream::Encode(d)).SameContent(d));
}

// The stored layout, read back through the generic reader: class names, libraries, member
// order and types, the sets as the runtime's hash sets, one shared comparer, shared texts.
TEST(PlayerData, StoresTheRuntimeLayout) {
    const std::string bytes = BinaryStream::Encode(PlayerData());
    const std::string core = "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    const std::string game = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Header, then the game's library (id 2) and the hash set's library (id 3) before the root.
    using namespace std::string_literals;
    const std::string start = "\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00"s +
                              "\x0C\x02\x00\x00\x00"s + static_cast<char>(game.size()) + game +
                              "\x0C\x03\x00\x00\x00"s + static_cast<char>(core.size()) + core +
                              "\x05\x01\x00\x00\x00\x0APlayerData"s;
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[[System.String";
    // Named in the member types of both set classes and in one comparer record: the second set
    // refers to the first set's comparer object.
    std::size_t names = 0;
    for (std::size_t at = bytes.find(comparer); at != std::string::npos; at = bytes.find(comparer, at + 1)) ++names;
    EXPECT_EQ(names, 3u);

    const nrbf::Graph g = nrbf::Reader::Read(bytes);
    const nrbf::GraphView v(g);
    const nrbf::Object& root = v.Root("PlayerData");
    ASSERT_EQ(root.layout->memberNames.size(), 9u + 27u);
    EXPECT_EQ(root.layout->memberNames[3], "openedCharacterHash");
    EXPECT_EQ(root.layout->memberNames[35], "preStringValue09");
    const nrbf::Object& set = g.at(v.Member(root, "openedCharacterHash").object);
    EXPECT_EQ(set.layout->name,
              "System.Collections.Generic.HashSet`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
              "PublicKeyToken=b77a5c561934e089]]");
    EXPECT_EQ(set.layout->library, core);
    EXPECT_EQ(set.layout->memberNames, (std::vector<std::string>{"Version", "Comparer", "Capacity", "Elements"}));
    EXPECT_EQ(v.Int32(set, "Version"), 1);
    EXPECT_EQ(v.Int32(set, "Capacity"), 3);
    const nrbf::Object& empty = g.at(v.Member(root, "collectedPlanetHash").object);
    EXPECT_EQ(empty.layout->memberNames, (std::vector<std::string>{"Version", "Comparer", "Capacity"}));
    EXPECT_EQ(v.Member(set, "Comparer").object, v.Member(empty, "Comparer").object);
    // The chosen character and the owned one are one string object, as the record's literals are.
    const nrbf::Object& elements = g.at(v.Member(set, "Elements").object);
    EXPECT_EQ(elements.values[0].object, v.Member(root, "currentCharacterNumber").object);
    const nrbf::Object& record = g.at(v.Member(root, "recordData").object);
    EXPECT_EQ(record.layout->name, "PlayerRecordData");
    EXPECT_EQ(record.layout->library, game);
    EXPECT_EQ(record.layout->memberTypes[0], nrbf::MemberType::Primitive(nrbf::PrimitiveType::DateTime));
}

TEST(PlayerData, RefusesOtherRecords) {
    // Another class at the root, a member missing, a member of another type.
    nrbf::Graph other;
    nrbf::GraphBuilder b(other);
    const auto layout = nrbf::GraphBuilder::Layout("OptionData", "x", {});
    other.root = b.Class(layout, {});
    EXPECT_THROW(PlayerData::FromNrbf(other), nrbf::FormatError);

    nrbf::Graph g = nrbf::Reader::Read(BinaryStream::Encode(PlayerData()));
    {
        nrbf::Graph missing = g;
        auto& root = missing.at(missing.root.object);
        auto l = std::make_shared<nrbf::ClassLayout>(*root.layout);
        l->memberNames[1] = "money";
        root.layout = l;
        EXPECT_THROW(PlayerData::FromNrbf(missing), nrbf::FormatError);
    }
    {
        nrbf::Graph wrongType = g;
        wrongType.at(wrongType.root.object).values[1] = nrbf::Value::Of(nrbf::Primitive::Single(3));
        EXPECT_THROW(PlayerData::FromNrbf(wrongType), nrbf::FormatError);
    }
    {
        // A null counter record keeps the rest of the progress.
        nrbf::Graph nullRecord = g;
        nullRecord.at(nullRecord.root.object).values[7] = nrbf::Value::Null();
        nullRecord.at(nullRecord.root.object).values[1] = nrbf::Value::Of(nrbf::Primitive::Int32(500));
        const PlayerData p = PlayerData::FromNrbf(nullRecord);
        EXPECT_EQ(p.gold, 500);
        ASSERT_NE(p.recordData, nullptr);
    }
}

TEST(PlayerData, SavesAndLoadsThroughTheObjectFile) {
    const auto dir = test::MakeTempDir("ob-player");
    const PlayerData p = Filled();
    ASSERT_TRUE(BinaryStream::Save(p, dir, "PlayerData"));
    auto back = BinaryStream::Load<PlayerData>(dir, "PlayerData");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->SameContent(p));

    // A smaller record over a larger one leaves no stale bytes and loads as the smaller one.
    PlayerData small;
    ASSERT_TRUE(BinaryStream::Save(small, dir, "PlayerData"));
    EXPECT_EQ(std::filesystem::file_size(dir / "PlayerData"), BinaryStream::Encode(small).size());
    back = BinaryStream::Load<PlayerData>(dir, "PlayerData");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->SameContent(small));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob
