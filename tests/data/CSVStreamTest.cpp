// Reading table resources and writing comma-separated files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/CSVSplitter.h"
#include "data/CSVStream.h"
#include "platform/io/Resources.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Binary mode keeps line ends as they are on disk, so the tests can compare exact bytes. A file
// that can't be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces what the file held. The folder must already exist, and the stream closes on return, so
// the text can be read back at once.
void Spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Table as text "key:{col=value;...}|..." for compact expectations.
std::string Dump(const CSVTable& t) {
    // Records and columns are written in the order the table yields them, so an expected string
    // also checks order. Nothing is escaped: a value with ; or | in it would make the result
    // ambiguous.
    std::string s;
    for (const auto& [key, row] : t) {
        if (!s.empty()) s += '|';
        s += key + ":{";
        bool first = true;
        for (auto [col, val] : row) {
            if (!first) s += ';';
            first = false;
            s += col + "=" + val;
        }
        s += '}';
    }
    return s;
}

// A line end after the header starts one more, empty line, which becomes a record with an empty
// key: "Number,Name\n" gives ":{Number=}", while the same text without the line end gives no
// record. Cells beyond the header are dropped, and columns without a cell are left out of the
// record instead of being set to empty. Quotes stay in the value, and the key keeps the blanks
// that are trimmed from the cell.
TEST(CSVStream, ParsesResourceTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string table;
    };
    const std::vector<Case> cases = {
        {"empty text", "", ""},
        {"header only", "Number,Name", ""},
        {"header only with line end", "Number,Name\n", ":{Number=}"},
        {"plain", "Number,Name\n1,A\n2,B", "1:{Number=1;Name=A}|2:{Number=2;Name=B}"},
        {"quoted comma", "Number,Text\n1,\"a, b\"", "1:{Number=1;Text=\"a, b\"}"},
        {"doubled quotes kept", "K,V\n1,\"say \"\"hi\"\", ok\"", "1:{K=1;V=\"say \"\"hi\"\", ok\"}"},
        {"more cells than header", "K,V\n1,a,b,c", "1:{K=1;V=a}"},
        {"fewer cells than header", "K,V,W\n1,a", "1:{K=1;V=a}"},
        {"trimmed names and values, key untrimmed", " K , V \n 1 , a ", " 1 :{K=1;V=a}"},
        {"CR LF", "K,V\r\n1,a\r\n2,b", "1:{K=1;V=a}|2:{K=2;V=b}"},
        {"LF CR", "K,V\n\r1,a\n\r2,b", "1:{K=1;V=a}|2:{K=2;V=b}"},
        {"CR", "K,V\r1,a\r2,b", "1:{K=1;V=a}|2:{K=2;V=b}"},
        {"LF CR then LF leaves an empty line", "K,V\n1,a\n\r\n2,b", "1:{K=1;V=a}|:{K=}|2:{K=2;V=b}"},
        {"byte-order mark dropped", "\xEF\xBB\xBFK,V\n1,a", "1:{K=1;V=a}"},
        {"empty first cell kept", "K,V\n,a", ":{K=;V=a}"},
        {"file order kept", "K\nz\na\nm", "z:{K=z}|a:{K=a}|m:{K=m}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(CSVStream::ParseResourceText(c.text)), c.table) << c.name;
}

// The second argument decides whether a record with an empty first cell is kept or left out; the
// record after it is read in both cases.
TEST(CSVStream, SkipsEmptyKeysOnlyWhenNullsAreNotAllowed) {
    const std::string text = "K,V\n,a\n1,b";
    EXPECT_EQ(Dump(CSVStream::ParseResourceText(text, true)), ":{K=;V=a}|1:{K=1;V=b}");
    EXPECT_EQ(Dump(CSVStream::ParseResourceText(text, false)), "1:{K=1;V=b}");
}

TEST(CSVStream, RejectsDuplicates) {
    EXPECT_THROW(CSVStream::ParseResourceText("K,V\n1,a\n1,b", true, "T"), CSVError);
    // The column names differ only in blanks, so they clash once trimmed.
    EXPECT_THROW(CSVStream::ParseResourceText("K, V,V \n1,a,b", true, "T"), CSVError);
    // Two blank lines are two records with the same empty key.
    EXPECT_THROW(CSVStream::ParseResourceText("K,V\n1,a\n\n", true, "T"), CSVError);
    try {
        CSVStream::ParseResourceText("K,V\n1,a\n2,b\n1,c", true, "ShopData");
        FAIL();
    } catch (const CSVError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("ShopData"), std::string::npos) << what;
        EXPECT_NE(what.find("line 4"), std::string::npos) << what;
        EXPECT_NE(what.find("\"1\""), std::string::npos) << what;
    }
}

// The row has two cells for three columns, so W is absent, not empty: contains gives false, Find
// gives null and at throws.
TEST(CSVStream, RecordNamesItsTableLineAndMissingColumn) {
    const CSVTable t = CSVStream::ParseResourceText("K,V,W\n1,a", true, "PlanetData");
    const CSVRecord& row = t.at("1");
    EXPECT_EQ(row.LineNumber(), 2u);
    EXPECT_EQ(row.TableName(), "PlanetData");
    EXPECT_TRUE(row.contains("V"));
    EXPECT_FALSE(row.contains("W"));
    EXPECT_EQ(row.Find("W"), nullptr);
    try {
        (void)row.at("W");
        FAIL();
    } catch (const CSVError& e) {
        EXPECT_EQ(std::string(e.what()), "table \"PlanetData\" line 2: missing column \"W\"");
    }
}

TEST(CSVStream, ReadsResourcesFromTheAssetFolder) {
    const auto root = test::MakeTempDir("ob-csv-res");
    std::filesystem::create_directories(root / "Datas");
    Spit(root / "Datas" / "PlanetData.csv", "Number,Name\n1,Moon");
    // The resource root is set on the class and outlasts this test, so the old value is kept and
    // put back. The checks in between use EXPECT, which lets the test run on to that step after a
    // mismatch.
    const auto old = Resources::Root();
    Resources::SetRoot(root);
    EXPECT_EQ(Dump(CSVStream::ReadResources("Datas", "PlanetData")), "1:{Number=1;Name=Moon}");
    EXPECT_THROW(CSVStream::ReadResources("Datas", "Missing"), CSVError);
    Resources::SetRoot(old);
    std::filesystem::remove_all(root);
}

TEST(CSVObjectTest, JoinsAndRejectsEmptyLines) {
    CSVObject csv{"Key", "Value"};
    EXPECT_EQ(csv.Colums(), "Key,Value");
    // A plain string is stored as it stands, a list is joined with commas into one line, and a
    // list of lists adds one line for each inner list.
    csv.AddLines("raw,line");
    csv.AddLines({"BGM", "100"});
    csv.AddLines(std::vector<std::string>{"a", "b", "c"});
    csv.AddLines(std::vector<std::vector<std::string>>{{"x"}, {"y", "z"}});
    EXPECT_EQ(csv.Elements(), (std::vector<std::string>{"raw,line", "BGM,100", "a,b,c", "x", "y,z"}));
    EXPECT_THROW(csv.AddLines(std::vector<std::string>{}), CSVError);
    EXPECT_THROW(CSVObject(std::vector<std::string>{}).Colums(), CSVError);
    // With false the call gives access to the object's own column list, so the push changes the
    // header that Colums joins. The later copy is a separate vector, and pushing to it leaves the
    // header alone.
    csv.GetColumnList(false).push_back("Extra");
    EXPECT_EQ(csv.Colums(), "Key,Value,Extra");
    auto copy = csv.GetColumnList();
    copy.push_back("More");
    EXPECT_EQ(csv.Colums(), "Key,Value,Extra");
}

TEST(CSVStream, SavesAndReadsFiles) {
    const auto dir = test::MakeTempDir("ob-csv-file");
    CSVObject csv{"Key", "Value"};
    csv.AddLines({"BGM", "100"});
    EXPECT_FALSE(CSVStream::Exist(dir, "Option"));
    CSVStream::Save(dir, "Option", csv);
    EXPECT_TRUE(CSVStream::Exist(dir, "Option"));
    // Save adds the .csv ending to the name and puts LF after each line, the last one included.
    // Read does not turn that final LF into an extra empty line.
    EXPECT_EQ(Slurp(dir / "Option.csv"), "Key,Value\nBGM,100\n");
    EXPECT_EQ(CSVStream::Read(dir, "Option"), (std::vector<std::string>{"Key,Value", "BGM,100"}));

    // Nothing is quoted: a comma inside a cell reads back as two cells.
    CSVObject commas{"Key", "Value"};
    commas.AddLines({"Name", "a,b"});
    CSVStream::Save(dir, "Commas", commas);
    const auto lines = CSVStream::Read(dir, "Commas");
    // ASSERT is needed here because the next line indexes lines[1].
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CSVSplitter::SplitCells(lines[1]).size(), 3u);

    EXPECT_THROW(CSVStream::Read(dir, "Missing"), CSVError);
    // One file mixes CR LF, CR and LF, and its last line has no line end.
    Spit(dir / "Mixed.csv", "h\r\na\rb\nc");
    EXPECT_EQ(CSVStream::Read(dir, "Mixed"), (std::vector<std::string>{"h", "a", "b", "c"}));
    std::filesystem::remove_all(dir);
}

TEST(CSVStream, OpensInEveryMode) {
    const auto dir = test::MakeTempDir("ob-csv-open");
    const auto file = CSVStream::FilePath(dir, "F");
    // When exists is true the file starts out as "hello". In Open mode, writing "ab" replaces two
    // characters and leaves "llo"; the six characters of "HELLO!" cover the old text completely.
    struct Case {
        FileMode mode;
        bool exists;
        std::string write;
        std::string result;  // "!" = the open fails
    };
    const std::vector<Case> cases = {
        {FileMode::Create, false, "ab", "ab"},
        {FileMode::Create, true, "ab", "ab"},
        {FileMode::CreateNew, false, "ab", "ab"},
        {FileMode::CreateNew, true, "ab", "!"},
        {FileMode::Open, false, "ab", "!"},
        {FileMode::Open, true, "ab", "abllo"},  // written from the start, the rest kept
        {FileMode::OpenOrCreate, false, "ab", "ab"},
        {FileMode::OpenOrCreate, true, "HELLO!", "HELLO!"},
        {FileMode::Truncate, false, "ab", "!"},
        {FileMode::Truncate, true, "ab", "ab"},
        {FileMode::Append, false, "ab", "ab"},
        {FileMode::Append, true, "ab", "helloab"},
    };
    for (const Case& c : cases) {
        // Each case needs a known start, since the case before it may have left a file. Removing a
        // file that is not there is no error.
        std::filesystem::remove(file);
        if (c.exists) Spit(file, "hello");
        const std::string label = std::to_string(static_cast<int>(c.mode)) + (c.exists ? " existing" : " missing");
        if (c.result == "!") {
            EXPECT_THROW(CSVStream::Open(dir, "F", c.mode), CSVError) << label;
            continue;
        }
        TextFileWriter w = CSVStream::Open(dir, "F", c.mode);
        w.Write(c.write);
        // The text must be closed into the file before Slurp reads it; as the dropped writer below
        // shows, written text is not in the file until then.
        CSVStream::Close(w);
        EXPECT_EQ(Slurp(file), c.result) << label;
    }

    // A writer dropped without closing leaves the file as it was.
    Spit(file, "kept");
    {
        // The inner block destroys the writer before the file is read. Create mode therefore must
        // not empty the existing file on opening.
        TextFileWriter w = CSVStream::Open(dir, "F", FileMode::Create);
        w.WriteLine("lost");
    }
    EXPECT_EQ(Slurp(file), "kept");

    TextFileWriter w = CSVStream::Open(dir, "F", FileMode::Create);
    CSVObject csv{"Key", "Value"};
    csv.AddLines({"SFX", "5"});
    // This overload also closes the writer it is given, so a later Write throws.
    CSVStream::Save(w, csv);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(Slurp(file), "Key,Value\nSFX,5\n");
    EXPECT_THROW(w.Write("x"), CSVError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob
