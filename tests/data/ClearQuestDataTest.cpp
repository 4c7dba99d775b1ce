// The quest claim record and its stored dictionary of claim times.
#include <gtest/gtest.h>

#include "data/BinaryStream.h"
#include "data/ClearQuestData.h"
#include "data/nrbf/GraphView.h"
#include "data/nrbf/Reader.h"

namespace ob {
namespace {

TEST(ClearQuestData, RecordsReplacesAndForgetsClaims) {
    ClearQuestData d;
    // An unknown quest is no error: it counts as not claimed, and its time is the minimum value
    // with zero ticks.
    EXPECT_FALSE(d.IsClear("17001"));
    EXPECT_EQ(d.GetClearTime("17001"), DateTime::MinValue());
    EXPECT_EQ(d.GetClearTime("17001").Ticks(), 0);
    d.AddClear("17001", DateTime(2024, 5, 1, 10, 0, 0, DateTimeKind::Local));
    d.AddClear("17002", DateTime(2024, 5, 1, 11, 0, 0, DateTimeKind::Local));
    d.AddClear("17001", DateTime(2024, 5, 2, 9, 30, 0, DateTimeKind::Local));
    EXPECT_EQ(d.GetClearTime("17001"), DateTime(2024, 5, 2, 9, 30, 0));
    EXPECT_EQ(d.questClearDictionary.begin()->first, "17001");  // a replaced claim keeps its place
    d.Remove("17002");
    // Removing a key that is not stored must do nothing.
    d.Remove("nothing");
    EXPECT_FALSE(d.IsClear("17002"));
    // AddClear without a time takes the current one, so the clock is fixed to make the result
    // known. The override is set on the class, not on d, and is replaced by an empty one right
    // after use so that it does not reach other tests.
    DateTime::SetNowOverride([] { return DateTime(2030, 1, 1, 0, 0, 1, DateTimeKind::Local); });
    d.AddClear("18000");
    DateTime::SetNowOverride({});
    EXPECT_EQ(d.GetClearTime("18000"), DateTime(2030, 1, 1, 0, 0, 1));
}

TEST(ClearQuestData, RoundTripsAsTheRuntimesDictionary) {
    for (int count : {0, 1, 3, 4, 40}) {
        ClearQuestData d;
        // Keys run from 17010 up to 17049 and stay distinct. The remainders keep day and hour
        // valid, and the time kind alternates between Utc and Local.
        for (int i = 0; i < count; ++i)
            d.AddClear("170" + std::to_string(10 + i),
                       DateTime(2024, 1, 1 + i % 28, i % 24, 0, 0, i % 2 ? DateTimeKind::Local : DateTimeKind::Utc));
        const std::string bytes = BinaryStream::Encode(d);
        EXPECT_TRUE(BinaryStream::Decode<ClearQuestData>(bytes).SameContent(d)) << count;

        // Reading the bytes as a plain graph checks the stored names and types, which a round trip
        // alone would not show.
        const nrbf::Graph g = nrbf::Reader::Read(bytes);
        const nrbf::GraphView v(g);
        const nrbf::Object& dict = g.at(v.Member(v.Root("ClearQuestData"), "questClearDictionary").object);
        EXPECT_EQ(dict.layout->name,
                  "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
                  "PublicKeyToken=b77a5c561934e089],[System.DateTime, mscorlib, Version=4.0.0.0, Culture=neutral, "
                  "PublicKeyToken=b77a5c561934e089]]");
        EXPECT_EQ(v.Int32(dict, "HashSize"), nrbf::GraphBuilder::HashCapacity(static_cast<std::size_t>(count)));
        // An empty dictionary has no KeyValuePairs member at all, so the lookup gives null for
        // count 0.
        const nrbf::Value* pairs = v.FindMember(dict, "KeyValuePairs");
        EXPECT_EQ(pairs != nullptr, count > 0);
        if (pairs) {
            const nrbf::Object& first = g.at(g.at(pairs->object).values[0].object);
            EXPECT_TRUE(first.valueType);
            EXPECT_EQ(first.layout->memberTypes[1], nrbf::MemberType::Primitive(nrbf::PrimitiveType::DateTime));
        }
    }
}

TEST(ClearQuestData, RejectsARepeatedKey) {
    ClearQuestData d;
    d.AddClear("a", DateTime(1));
    d.AddClear("b", DateTime(2));
    nrbf::Graph g = nrbf::Reader::Read(BinaryStream::Encode(d));
    // AddClear replaces a repeated key, so a duplicate can't be built through it. Renaming the
    // stored string "b" to "a" in the graph gives two pairs with the same key.
    for (auto& o : g.objects)
        if (o.kind == nrbf::ObjectKind::String && o.text == "b") o.text = "a";
    EXPECT_THROW(ClearQuestData::FromNrbf(g), nrbf::FormatError);
}

}  // namespace
}  // namespace ob
