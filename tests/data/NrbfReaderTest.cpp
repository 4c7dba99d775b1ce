// Reading object streams written by the .NET runtime, and refusing damaged ones.
#include <gtest/gtest.h>

#include <random>

#include "NrbfFixtures.h"
#include "data/nrbf/GraphView.h"
#include "data/nrbf/Reader.h"

namespace ob::nrbf {
namespace {

// Feeds the reader streams written by the .NET runtime and checks the graph it builds, then feeds
// it cut, damaged and hand-made streams and expects FormatError. A graph keeps its objects in one
// place and values refer to them by index, so the tests follow a reference with at and can compare
// indexes to prove that an object is shared. GraphView adds look-up by member name on top. The
// byte helpers further down assemble streams record by record for the cases that no runtime would
// write.
const Object& RootObject(const Graph& g) { return g.at(g.root.object); }

// The value must refer to an array of 32-bit integers; its elements are widened to 64 bits.
std::vector<int64_t> Ints(const Graph& g, const Value& v) {
    std::vector<int64_t> out;
    for (const Value& e : g.at(v.object).values) out.push_back(e.primitive.AsInt32());
    return out;
}

TEST(NrbfReader, ReadsEveryFixture) {
    for (const std::string& name : test::NrbfFixtures()) {
        const std::string bytes = test::ReadFixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        std::size_t consumed = 0;
        EXPECT_NO_THROW(Reader::Read(bytes, &consumed)) << name;
        // The reader has to stop exactly at the end of the stream, neither short of it nor past
        // it.
        EXPECT_EQ(consumed, bytes.size()) << name;
    }
}

TEST(NrbfReader, StopsAtMessageEndBeforeStaleBytes) {
    for (const char* name : {"binary_arrays.dat", "empty_string.dat", "game_data.dat", "primitive_arrays.dat",
                             "primitives.dat", "string_array.dat"}) {
        const std::string raw = test::ReadFixture(std::string("tvarney/raw/") + name);
        const std::string cut = test::ReadFixture(std::string("tvarney/") + name);
        ASSERT_GE(raw.size(), cut.size());
        // Proves that the cut file is a true prefix of the raw one, so both reads concern the same
        // message and its size is the right end to expect.
        EXPECT_EQ(raw.substr(0, cut.size()), cut) << name;
        std::size_t consumed = 0;
        ASSERT_NO_THROW(Reader::Read(raw, &consumed)) << name;
        EXPECT_EQ(consumed, cut.size()) << name;
    }
}

TEST(NrbfReader, DecodesCollectionsAsTheRuntimeWroteThem) {
    {
        const Graph g = Reader::Read(test::ReadFixture("dotnet-runtime/hashset_int_5_7_9.bin"));
        const GraphView v(g);
        const Object& set = RootObject(g);
        EXPECT_EQ(set.layout->library,
                  "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
        EXPECT_EQ(v.Int32(set, "Version"), 3);
        EXPECT_EQ(v.Int32(set, "Capacity"), 3);
        EXPECT_EQ(Ints(g, v.Member(set, "Elements")), (std::vector<int64_t>{5, 7, 9}));
        // The comparer is an object without members, which still needs a layout of its own.
        EXPECT_EQ(g.at(v.Member(set, "Comparer").object).layout->memberNames.size(), 0u);
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("dotnet-runtime/hashset_int_empty.bin"));
        // An empty set is stored without its Elements member, so callers need the look-up that
        // returns null.
        EXPECT_EQ(GraphView(g).FindMember(RootObject(g), "Elements"), nullptr);
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("dotnet-runtime/dictionary_string_string_a1_b2.bin"));
        const GraphView v(g);
        const Object& pairs = g.at(v.Member(RootObject(g), "KeyValuePairs").object);
        ASSERT_EQ(pairs.values.size(), 2u);
        const Object& second = g.at(pairs.values[1].object);
        // The pairs are structures, yet each is an object in the graph and is reached by index
        // like a class.
        EXPECT_TRUE(second.valueType);
        EXPECT_EQ(v.Text(second, "key"), "b");
        EXPECT_EQ(v.Text(second, "value"), "2");
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("other/list_string_one_guid.bin"));
        // The backing array has four slots but the list holds one string, so the spare slots must
        // not show up as entries.
        EXPECT_EQ(GraphView(g).StringList(g.root), (std::vector<std::string>{"C942EF9B-A455-49BE-B7FB-5507FCD2F1C0"}));
        const Object& items = g.at(GraphView(g).Member(RootObject(g), "_items").object);
        EXPECT_EQ(items.values.size(), 4u);
        EXPECT_TRUE(items.values[3].IsNull());
    }
}

TEST(NrbfReader, DecodesPrimitivesDatesAndSharedReferences) {
    {
        const Graph g = Reader::Read(test::ReadFixture("tvarney/primitives.dat"));
        const GraphView v(g);
        const Object& o = RootObject(g);
        EXPECT_EQ(o.layout->name, "TestData.Primitives");
        EXPECT_EQ(v.Int32(o, "int_v"), -2019964829);
        EXPECT_FLOAT_EQ(v.Single(o, "float_v"), 745.01f);
        const DateTime d = v.DateTimeValue(o, "datetime_v");
        // The tick count comes out without the kind, which shares the same 64 bits in the stream.
        EXPECT_EQ(d.Ticks(), 1010101010);
        EXPECT_EQ(d.Kind(), DateTimeKind::Local);
        // A decimal is kept as text, so none of its digits are lost to rounding.
        EXPECT_EQ(v.Member(o, "decimal_v").primitive.text, "4310865659943.575646355933126");
        // Too large for a signed 64-bit integer, hence the comparison of raw bits.
        EXPECT_EQ(v.Member(o, "ulong_v").primitive.bits, 17446744973709521615ULL);
        EXPECT_EQ(v.Member(o, "double_v").primitive.AsDouble(), 829.0192);
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("tvarney/string_array.dat"));
        const Object& a = RootObject(g);
        ASSERT_EQ(a.values.size(), 9u);
        EXPECT_TRUE(a.values[2].IsNull());
        EXPECT_EQ(g.at(a.values[3].object).text, "");
        // A run of nulls still fills one slot per null, so the elements behind it keep their
        // index.
        for (int i = 4; i < 7; ++i) EXPECT_TRUE(a.values[static_cast<std::size_t>(i)].IsNull());
        EXPECT_EQ(a.values[7].object, a.values[0].object);  // the same string object
        EXPECT_EQ(a.values[8].object, a.values[3].object);
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("tvarney/binary_arrays.dat"));
        const GraphView v(g);
        const Object& offset = g.at(v.Member(RootObject(g), "rectOffset").object);
        // Two dimensions of five with both indexes starting at 1: lengths and lower bounds are
        // stored separately.
        EXPECT_EQ(offset.lengths, (std::vector<int32_t>{5, 5}));
        EXPECT_EQ(offset.lowerBounds, (std::vector<int32_t>{1, 1}));
        const Object& jagged = g.at(v.Member(RootObject(g), "jagged").object);
        ASSERT_EQ(jagged.values.size(), 5u);
        // The elements of a jagged array are references to arrays with lengths of their own.
        EXPECT_EQ(g.at(jagged.values[4].object).values.size(), 6u);
    }
    {
        const Graph g = Reader::Read(test::ReadFixture("tvarney/game_data.dat"));
        const GraphView v(g);
        const Object& map = g.at(v.Member(RootObject(g), "map").object);
        const Object& tiles = g.at(v.Member(map, "tiles").object);
        EXPECT_EQ(tiles.lengths, (std::vector<int32_t>{10, 10}));
        // Tiles that hold an entity refer to the very objects of the entity list.
        const Object& list = g.at(v.Member(RootObject(g), "entities").object);
        const Object& items = g.at(v.Member(list, "_items").object);
        // Counts the tiles that have an entity, so that the test cannot pass by finding none to
        // check.
        std::size_t shared = 0;
        for (const Value& t : tiles.values) {
            const Value& e = v.Member(g.at(t.object), "entity");
            if (e.IsNull()) continue;
            bool found = false;
            // Compares object indexes, not contents: an equal copy would not do. Empty slots of
            // the list are skipped by IsObject.
            for (const Value& item : items.values) found |= item.IsObject() && item.object == e.object;
            EXPECT_TRUE(found);
            ++shared;
        }
        EXPECT_GT(shared, 0u);
    }
}

TEST(NrbfReader, EveryTruncationIsAnError) {
    for (const std::string& name : test::NrbfFixtures()) {
        const std::string bytes = test::ReadFixture(name);
        // Tries every length from 0 up to one byte short, so even a stream that lacks only its
        // last byte must be refused.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_THROW(Reader::Read(std::string_view(bytes).substr(0, n)), FormatError) << name << " cut at " << n;
    }
}

TEST(NrbfReader, DamagedBytesNeverCrash) {
    // A fixed seed makes the damage the same on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    std::size_t failures = 0;
    std::size_t total = 0;
    for (const std::string& name : test::NrbfFixtures()) {
        const std::string original = test::ReadFixture(name);
        for (int round = 0; round < 300; ++round) {
            std::string bytes = original;
            const int flips = 1 + static_cast<int>(rng() % 4);
            // Overwrites one to four bytes at random positions. A new value can equal the old one,
            // so some rounds may leave the stream intact.
            for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<char>(rng());
            ++total;
            try {
                (void)Reader::Read(bytes);
            } catch (const FormatError&) {
                ++failures;
            }
        }
    }
    // With 16 fixtures and 300 rounds each, total is 4800, so more than 1200 errors are needed.
    EXPECT_GT(failures, total / 4);  // most damage is noticed; none crashes
}

// A header record that names object 1 as the root. The length 17 is given because the bytes
// contain zeros, at which a plain literal would end.
std::string Header() { return std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17); }
// Little-endian, lowest byte first: 1 becomes 01 00 00 00 and -1 becomes four times FF. The shift
// is done on the unsigned value, so negative numbers need no special care.
std::string I32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
// Writes the length as a single byte, which the format reads as complete only up to 127; longer
// texts would need more length bytes.
std::string Str(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
const std::string kEnd = "\x0B";

TEST(NrbfReader, RejectsMalformedStreams) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A valid string object with id 1, the root the header asks for. Cases add it so that the root
    // is present and something else has to be at fault.
    const std::string strRec = std::string("\x06") + I32(1) + Str("a");
    // The ids and counts carry the defect: "missing root" supplies object 2 where the header names
    // 1, and "null run beyond the array" puts three nulls into two slots. "wrong version" spells
    // its header out to say 2 in place of 1.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"no header", strRec + kEnd},
        {"wrong version", std::string("\x00", 1) + I32(1) + I32(-1) + I32(2) + I32(0) + strRec + kEnd},
        {"no message end", Header() + strRec},
        {"missing root", Header() + std::string("\x06") + I32(2) + Str("a") + kEnd},
        {"duplicate id", Header() + strRec + strRec + kEnd},
        {"unknown record", Header() + "\x63" + kEnd},
        {"method call", Header() + "\x15" + kEnd},
        {"string length beyond the stream", Header() + "\x06" + I32(1) + "\xFF\xFF\xFF\x7F" + kEnd},
        {"string length of six bytes", Header() + "\x06" + I32(1) + "\x80\x80\x80\x80\x80\x01" + kEnd},
        {"negative array length", Header() + "\x11" + I32(1) + I32(-1) + kEnd},
        {"huge primitive array", Header() + "\x0F" + I32(1) + I32(0x7FFFFFFF) + "\x08" + kEnd},
        {"huge object array of nulls", Header() + "\x10" + I32(1) + I32(0x7FFFFFFF) + "\x0E" + I32(0x7FFFFFFF) + kEnd},
        {"null run beyond the array", Header() + "\x11" + I32(1) + I32(2) + "\x0D\x03" + kEnd},
        {"empty null run", Header() + "\x11" + I32(1) + I32(2) + "\x0D\x00\x0D\x02" + kEnd},
        {"reference to nothing", Header() + "\x11" + I32(1) + I32(1) + "\x09" + I32(7) + kEnd},
        {"class with unknown library", Header() + "\x05" + I32(1) + Str("C") + I32(0) + I32(9) + kEnd},
        {"class metadata unknown", Header() + "\x01" + I32(1) + I32(5) + kEnd},
        {"negative member count", Header() + "\x04" + I32(1) + Str("C") + I32(-3) + kEnd},
        {"member count beyond the stream", Header() + "\x04" + I32(1) + Str("C") + I32(100000) + kEnd},
        {"bad member type", Header() + "\x04" + I32(1) + Str("C") + I32(1) + Str("m") + "\x09" + kEnd},
        {"bad primitive type", Header() + "\x04" + I32(1) + Str("C") + I32(1) + Str("m") + "\x00\x04" + kEnd},
        {"null run as a member",
         Header() + "\x04" + I32(1) + Str("C") + I32(1) + Str("m") + "\x02" + "\x0D\x02" + kEnd},
        {"rank zero", Header() + "\x07" + I32(1) + "\x00" + I32(0) + "\x00\x08" + kEnd},
        {"rank too large", Header() + "\x07" + I32(1) + "\x02" + I32(1000) + kEnd},
        {"bad array shape", Header() + "\x07" + I32(1) + "\x09" + I32(1) + I32(1) + "\x00\x08" + kEnd},
        {"array dimensions overflow", Header() + "\x07" + I32(1) + "\x02" + I32(3) + I32(0x7FFFFFFF) + I32(0x7FFFFFFF) +
                                          I32(0x7FFFFFFF) + "\x02" + kEnd},
        {"bad character", Header() + "\x0F" + I32(1) + I32(1) + "\x03\xFF" + kEnd},
        {"library id twice", Header() + "\x0C" + I32(2) + Str("L") + "\x0C" + I32(2) + Str("M") + strRec + kEnd},
    };
    for (const Case& c : cases) EXPECT_THROW(Reader::Read(c.bytes), FormatError) << c.name;
}

TEST(NrbfReader, ArraySlotsAreBoundedByWhatTheStreamCanHold) {
    // 32 bytes declaring 2^20 object slots, all filled by one null run: refused, not allocated.
    const auto nullArray = [](int32_t slots) {
        // The slot count appears twice, as the array length and as the length of the null run, so
        // the array is complete and only its size can be objected to.
        return Header() + "\x10" + I32(1) + I32(slots) + "\x0E" + I32(slots) + kEnd;
    };
    // 17 header bytes, 9 for the array, 5 for the null run and 1 for the end make 32.
    ASSERT_EQ(nullArray(1 << 20).size(), 32u);
    EXPECT_THROW(Reader::Read(nullArray(1 << 20)), FormatError);
    // The stream stays at 32 bytes whatever the count, so 4096 slots are already out of proportion
    // while 200 below are accepted.
    EXPECT_THROW(Reader::Read(nullArray(4096)), FormatError);
    // The spare capacity of a small list still reads.
    const Graph g = Reader::Read(nullArray(200));
    ASSERT_EQ(g.objects.size(), 1u);
    EXPECT_EQ(g.objects[0].values.size(), 200u);
    // The bound is one of the reader's limits: a caller may widen it.
    Reader::Limits wide;
    // Multiplied by even a single byte this covers the 2^20 slots refused above, so the same
    // stream now reads.
    wide.valuesPerByte = 1 << 20;
    EXPECT_NO_THROW(Reader::Read(nullArray(1 << 20), wide));
}

TEST(NrbfReader, DeepNestingIsAnErrorNotACrash) {
    // A structure holding a structure holding ... a hundred thousand levels deep.
    std::string bytes = Header() + "\x04" + I32(1) + Str("S") + I32(1) + Str("m") + "\x02";
    // Each record reuses the layout of object 1 and becomes the value of the m before it. The ids
    // run -2, -3 and so on, so none repeats.
    for (int i = 0; i < 100000; ++i) bytes += std::string("\x01") + I32(-(i + 2)) + I32(1);
    // A null fills the innermost member, so the stream is well formed and its depth is the only
    // thing to refuse.
    bytes += "\x0A" + kEnd;
    // The reader must give up at a depth of its own choosing; recursing through all the levels
    // could exhaust the stack, which no test can catch.
    EXPECT_THROW(Reader::Read(bytes), FormatError);

    // A shallow chain reads.
    std::string shallow = Header() + "\x04" + I32(1) + Str("S") + I32(1) + Str("m") + "\x02";
    for (int i = 0; i < 10; ++i) shallow += std::string("\x01") + I32(-(i + 2)) + I32(1);
    shallow += "\x0A" + kEnd;
    const Graph g = Reader::Read(shallow);
    // The root and the ten structures nested in it.
    EXPECT_EQ(g.objects.size(), 11u);
}

}  // namespace
}  // namespace ob::nrbf
