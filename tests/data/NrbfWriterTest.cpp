// The writer lays out objects byte for byte as the .NET runtime does.
#include <gtest/gtest.h>

#include "NrbfFixtures.h"
#include "data/nrbf/DotNetNames.h"
#include "data/nrbf/GraphBuilder.h"
#include "data/nrbf/Reader.h"
#include "data/nrbf/Writer.h"

namespace ob::nrbf {
namespace {

// Compares Writer's output with recorded runtime streams and with what Reader makes of it. Graphs
// come from Reader::Read on a fixture, or are built by adding objects to a Graph and then
// assigning its root; Writer::Write turns either kind into bytes. Fixture comparisons pass both
// sides through Hex, so a mismatch prints as byte pairs instead of raw binary. The last two tests
// cover graphs without a fixture: one must survive a round trip, the others must end in
// FormatError.
std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // The unsigned type matters for bytes from 0x80 up: as a signed char, 0xE9 would be negative
    // and the shift would index before the table. Unsigned, it gives d[14] and d[9], "e9 ".
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
        out += ' ';
    }
    return out;
}

// Every runtime stream, read and written again, comes back byte for byte: ids, record kinds,
// library placement, class-metadata reuse, inline structures and null runs all as the runtime.
TEST(NrbfWriter, RewritesEveryFixtureByteForByte) {
    for (const std::string& name : test::NrbfFixtures()) {
        const std::string bytes = test::ReadFixture(name);
        const std::string again = Writer::Write(Reader::Read(bytes));
        // A mismatch is not fatal, so one run reports every fixture that differs, each by its
        // name.
        EXPECT_EQ(Hex(again), Hex(bytes)) << name;
    }
}

TEST(NrbfWriter, ListOfStringMatchesTheRuntime) {
    Graph g;
    GraphBuilder b(g);
    // The builder only hands back a value; the graph has no root until it is assigned here, and
    // Write refuses a graph without one.
    g.root = b.StringList({"C942EF9B-A455-49BE-B7FB-5507FCD2F1C0"});
    EXPECT_EQ(Hex(Writer::Write(g)), Hex(test::ReadFixture("other/list_string_one_guid.bin")));
}

TEST(NrbfWriter, ClassWithPrimitiveAndDateTimeMembersMatchesTheRuntime) {
    using P = PrimitiveType;
    // Names and types are paired here, while the values passed to b.Class below are matched by
    // position. All 14 must stay in the same order in both lists.
    const auto layout =
        GraphBuilder::Layout("TestData.Primitives", "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                             {{"bool_v", MemberType::Primitive(P::Boolean)},
                              {"byte_v", MemberType::Primitive(P::Byte)},
                              {"sbyte_v", MemberType::Primitive(P::SByte)},
                              {"short_v", MemberType::Primitive(P::Int16)},
                              {"ushort_v", MemberType::Primitive(P::UInt16)},
                              {"int_v", MemberType::Primitive(P::Int32)},
                              {"uint_v", MemberType::Primitive(P::UInt32)},
                              {"long_v", MemberType::Primitive(P::Int64)},
                              {"ulong_v", MemberType::Primitive(P::UInt64)},
                              {"float_v", MemberType::Primitive(P::Single)},
                              {"double_v", MemberType::Primitive(P::Double)},
                              {"decimal_v", MemberType::Primitive(P::Decimal)},
                              {"datetime_v", MemberType::Primitive(P::DateTime)},
                              {"timespan_v", MemberType::Primitive(P::TimeSpan)}});
    Graph g;
    GraphBuilder b(g);
    // The decimal is given as text because its 28 digits do not fit a double, which keeps about
    // 17. The U on 4082738291 marks a value above the Int32 maximum of 2147483647.
    g.root = b.Class(
        layout, {Value::Of(Primitive::Boolean(true)), Value::Of(Primitive::Byte(75)), Value::Of(Primitive::SByte(-39)),
                 Value::Of(Primitive::Int16(-30754)), Value::Of(Primitive::UInt16(61937)),
                 Value::Of(Primitive::Int32(-2019964829)), Value::Of(Primitive::UInt32(4082738291U)),
                 Value::Of(Primitive::Int64(-9122372936854775843LL)),
                 Value::Of(Primitive::UInt64(17446744973709521615ULL)), Value::Of(Primitive::Single(745.01f)),
                 Value::Of(Primitive::Double(829.0192)), Value::Of(Primitive::Decimal("4310865659943.575646355933126")),
                 Value::Of(Primitive::DateTime(DateTime(1010101010, DateTimeKind::Local))),
                 Value::Of(Primitive::TimeSpan(324161010))});
    EXPECT_EQ(Hex(Writer::Write(g)), Hex(test::ReadFixture("tvarney/primitives.dat")));
}

TEST(NrbfWriter, ClassWithTextMemberMatchesTheRuntime) {
    const auto layout =
        GraphBuilder::Layout("TestData.Entity", "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                             {{"entityName", MemberType::String()},
                              {"level", MemberType::Primitive(PrimitiveType::Int32)},
                              {"xp", MemberType::Primitive(PrimitiveType::UInt64)}});
    Graph g;
    GraphBuilder b(g);
    // An empty text is still a string object, made by b.Text like any other. Value::Null() in its
    // place would be stored as a null and give other bytes.
    g.root = b.Class(layout, {b.Text(""), Value::Of(Primitive::Int32(1)), Value::Of(Primitive::UInt64(2))});
    EXPECT_EQ(Hex(Writer::Write(g)), Hex(test::ReadFixture("tvarney/empty_string.dat")));
}

TEST(NrbfWriter, CollectionSizesFollowTheRuntimesGrowth) {
    // Lists start at 4 and double: 5 items need 8, 9 need 16, 100 need 128. Hash sets start at 3
    // and go to a prime of at least twice the old size: 3 to 7, 7 to 17, 17 to 37, then 89 and
    // 197, so 100 items end at 197.
    struct Case {
        std::size_t count;
        int32_t list, hash;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0},
                                           {1, 4, 3},
                                           {3, 4, 3},
                                           {4, 4, 7},
                                           {5, 8, 7},
                                           {8, 8, 17},
                                           {9, 16, 17},
                                           {18, 32, 37},
                                           {100, 128, 197}}) {
        EXPECT_EQ(GraphBuilder::ListCapacity(c.count), c.list) << c.count;
        EXPECT_EQ(GraphBuilder::HashCapacity(c.count), c.hash) << c.count;
    }
}

// Forms the runtime does not write for these files but other writers do: class records without
// member types (values then carry their own types), object arrays of boxed primitives, and
// characters of every UTF-8 length.
TEST(NrbfWriter, UntypedRecordsAndBoxedValuesRoundTrip) {
    // The layout is filled by hand because GraphBuilder::Layout takes a type with each name, and
    // this record must have names only.
    auto untyped = std::make_shared<ClassLayout>();
    untyped->name = "Old.Record";
    untyped->library = "Old, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    untyped->memberNames = {"count", "name", "items"};
    untyped->hasMemberTypes = false;
    Graph g;
    GraphBuilder b(g);
    // The two nulls are adjacent so that a run of them has to come back as two slots; otherwise
    // every later index would shift. The four characters take 1, 2, 3 and 4 bytes in UTF-8.
    std::vector<Value> items = {Value::Of(Primitive::Int32(7)),
                                Value::Null(),
                                Value::Null(),
                                b.Text("x"),
                                Value::Of(Primitive::Char(0x41)),
                                Value::Of(Primitive::Char(0xE9)),
                                Value::Of(Primitive::Char(0xD55C)),
                                Value::Of(Primitive::Char(0x1F680)),
                                Value::Of(Primitive::Decimal("-1.5")),
                                Value::Of(Primitive::Double(0.25))};
    const Value array = Value::Ref(g.AddArray(MemberType::Object(), std::move(items)));
    // This second b.Text("x") has to yield the string object already placed in the array, which
    // the identity check below relies on.
    g.root = b.Class(untyped, {Value::Of(Primitive::Int64(-5)), b.Text("x"), array});
    const std::string bytes = Writer::Write(g);
    const Graph back = Reader::Read(bytes);
    // Equal bytes alone would not show a value that is misread and then written back the same way,
    // so the checks that follow look at the values themselves.
    EXPECT_EQ(Writer::Write(back), bytes);
    const Object& root = back.at(back.root.object);
    EXPECT_FALSE(root.layout->hasMemberTypes);
    EXPECT_EQ(root.values[0].primitive, Primitive::Int64(-5));
    const Object& a = back.at(root.values[2].object);
    // Fatal on purpose: the lines below index up to element 8.
    ASSERT_EQ(a.values.size(), 10u);
    EXPECT_TRUE(a.values[1].IsNull() && a.values[2].IsNull());
    EXPECT_EQ(a.values[3].object, root.values[1].object);  // the shared text stays one object
    EXPECT_EQ(a.values[7].primitive, Primitive::Char(0x1F680));
    EXPECT_EQ(a.values[8].primitive.text, "-1.5");
}

TEST(NrbfWriter, RefusesGraphsItCannotWrite) {
    const auto layout = GraphBuilder::Layout("C", "", {{"m", MemberType::Primitive(PrimitiveType::Int32)}});
    {
        Graph g;
        // Building the faulty graph lies outside EXPECT_THROW, so the refusal has to come from
        // Write and not from AddClass.
        g.root = Value::Ref(g.AddClass(layout, {}));  // too few values
        EXPECT_THROW(Writer::Write(g), FormatError);
    }
    {
        Graph g;
        // The number of values is right here, which leaves the Single in an Int32 member as the
        // only reason to refuse.
        g.root = Value::Ref(g.AddClass(layout, {Value::Of(Primitive::Single(1))}));  // wrong type
        EXPECT_THROW(Writer::Write(g), FormatError);
    }
    {
        Graph g;
        // The array claims a length of 3 but holds a single value.
        g.root = Value::Ref(g.AddArray(MemberType::String(), ArrayShape::Single, {3}, {}, {Value::Null()}));
        EXPECT_THROW(Writer::Write(g), FormatError);
    }
    {
        Graph g;
        EXPECT_THROW(Writer::Write(g), FormatError);  // no root
    }
}

}  // namespace
}  // namespace ob::nrbf
