// The direct splitter must cut exactly where the table format's regular expressions cut.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "data/CSVSplitter.h"

namespace ob {
namespace {

// What a split with a regular expression gives: the pieces between matches, the last one always
// included (also when empty).
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& re) {
    std::vector<std::string> out;
    auto begin = text.cbegin();
    std::smatch m;
    auto from = text.cbegin();
    // A pattern must take at least one character per match: an empty match would leave from where
    // it is and the loop would not end. After the first match, match_prev_avail tells the engine
    // that the character before from may be read.
    while (std::regex_search(
        from, text.cend(), m, re,
        from == text.cbegin() ? std::regex_constants::match_default : std::regex_constants::match_prev_avail)) {
        out.emplace_back(begin, m[0].first);
        begin = m[0].second;
        from = m[0].second;
    }
    // The tail is added without a check, so "" gives one empty piece and "," gives two.
    out.emplace_back(begin, text.cend());
    return out;
}

// A comma cuts when an even number of quotes follows it up to the end of the line. In a,"b,c",d
// the commas have two, one and zero quotes after them, so the middle one stays inside its cell. An
// unclosed quote changes the commas before it: a,"unclosed,b,c gives the three cells a,"unclosed
// and b and c.
const std::regex& CellPattern() {
    static const std::regex re(R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re");
    return re;
}
// Alternatives are tried from left to right, so the two-character line ends must come first;
// otherwise "\r\n" would count as two ends and add an empty line.
const std::regex& LinePattern() {
    static const std::regex re("\r\n|\n\r|\n|\r");
    return re;
}

// Copies the pieces into strings so that the result compares directly with the vector from
// RegexSplit.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> out;
    for (std::string_view v : CSVSplitter::SplitCells(line)) out.emplace_back(v);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::string_view v : CSVSplitter::SplitLines(text)) out.emplace_back(v);
    return out;
}

TEST(CSVSplitter, CellsMatchTheRegexOnTrickyLines) {
    const std::vector<std::string> lines = {
        "",
        ",",
        ",,",
        "a",
        "a,b,c",
        "a,,c,",
        ",a",
        "\"",
        "\"\"",
        "a,\"b,c\",d",
        "a,\"b,c\"\",d\",e",
        "a,\"unclosed,b,c",
        "\"a,b\",\"c,d\"",
        "x\"y,z\"w,v",
        "\",\",\",\"",
        "a, \"b , c\" ,d",
        "\"\"\"\",\",\"",
        "12101, Ari , \"A \"\"hero\"\", brave\",1",
        "a\"b\"c\"d,e",
        "  ,  ,  ",
        "\xED\x95\x9C,\"\xEA\xB8\x80,\xEC\x9E\x90\",x",
        "a,b\"",
        "\"a\",\"b\"\",c",
    };
    for (const std::string& line : lines) EXPECT_EQ(Cells(line), RegexSplit(line, CellPattern())) << "[" << line << "]";
}

TEST(CSVSplitter, CellsMatchTheRegexOnRandomLines) {
    std::mt19937 rng(20240611);
    // Comma and quote are listed twice, so each is drawn two times in nine and many lines mix
    // quoted and unquoted commas.
    const char alphabet[] = {',', '"', ' ', 'a', 'b', '\t', ',', '"', '1'};
    // The array has no terminating zero: sizeof gives 9, and the upper bound 8 is itself a valid
    // index.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int n = 0; n < 5000; ++n) {
        std::string line;
        const int len = length(rng);
        for (int i = 0; i < len; ++i) line += alphabet[pick(rng)];
        ASSERT_EQ(Cells(line), RegexSplit(line, CellPattern())) << "[" << line << "]";
    }
}

TEST(CSVSplitter, LinesMatchTheRegex) {
    const std::vector<std::string> texts = {
        "",     "a",        "\n",       "\r",       "\r\n",  "\n\r",         "a\nb",     "a\r\nb",   "a\n\rb",
        "a\rb", "a\n\r\nb", "a\r\n\rb", "a\r\r\nb", "a\n\n", "h\r\nx,y\r\n", "\r\n\r\n", "\n\r\n\r", "a\r\n\n\rb\r",
    };
    // PrintToString writes CR and LF as escapes, which keeps a failure message readable.
    for (const std::string& t : texts) EXPECT_EQ(Lines(t), RegexSplit(t, LinePattern())) << testing::PrintToString(t);

    std::mt19937 rng(7);
    const char alphabet[] = {'\r', '\n', 'a', ',', '"'};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 30);
        for (int i = 0; i < len; ++i) text += alphabet[pick(rng)];
        ASSERT_EQ(Lines(text), RegexSplit(text, LinePattern())) << testing::PrintToString(text);
    }
}

// Here a line end closes a line instead of separating two: "a\n" is one line, where SplitLines
// gives a second, empty one, and "" has no lines at all. LF CR is not a pair either, so "a\n\rb"
// has an empty line in the middle.
TEST(CSVSplitter, FileLinesEndAtCrLfOrCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view v : CSVSplitter::SplitFileLines(c.text)) got.emplace_back(v);
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.text);
    }
}

TEST(CSVSplitter, TrimRemovesAsciiAndUnicodeSpaces) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {" a ", "a"},
        {"\t a b \r\n", "a b"},
        {"\xC2\xA0x\xC2\xA0", "x"},                                // no-break space
        {"\xE3\x80\x80\xED\x95\x9C\xE2\x80\x83", "\xED\x95\x9C"},  // ideographic and em space
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                        // zero-width space is not white space
        {"\"a\" ", "\"a\""},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(CSVSplitter::Trim(c.in)), c.out) << testing::PrintToString(c.in);
}

}  // namespace
}  // namespace ob
