// The versus events' content: what goes out parses back, and what a broken or hostile peer may
// send is refused. The SCORE percentage and the result comparison as tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "versus/VersusEvents.h"

namespace ob::versus {
namespace {

// Four builders feed their matching parsers directly, so a change of element order or type on one
// side alone fails here.
TEST(VersusEvents, SentContentParsesBack) {
    std::string error;
    const auto send = ParsePatternSend(PatternSendContent(4.25f, {0, 1, 1, 0}), error);
    // ASSERT stops the test before the lines below dereference a result that holds nothing, and
    // the parser's own message becomes the failure text.
    ASSERT_TRUE(send) << error;
    EXPECT_FLOAT_EQ(send->timeLeft, 4.25f);
    EXPECT_EQ(send->pattern, (std::vector<int>{0, 1, 1, 0}));

    const auto totals = ParseGameTotals(GameEndContent(1200, 35.5f, 7), error);
    ASSERT_TRUE(totals) << error;
    EXPECT_EQ(totals->totalScore, 1200);
    EXPECT_FLOAT_EQ(totals->aliveTime, 35.5f);
    EXPECT_EQ(totals->breakPlanetCount, 7);

    const auto press = ParsePatternPress(PatternContent(true, 1), error);
    ASSERT_TRUE(press) << error;
    EXPECT_TRUE(press->hit);
    EXPECT_EQ(press->button, 1);

    // A JoinInfo comes back whether or not the content was good, with `complete` as the verdict,
    // so EXPECT is enough here. The Korean name checks that multi-byte text passes unchanged; its
    // three syllables take nine bytes in UTF-8, and the nickname limit counts bytes.
    const JoinInfo join = ParseJoin(JoinContent("별하늘", "12101"), error);
    EXPECT_TRUE(join.complete) << error;
    EXPECT_EQ(join.nickname, "별하늘");
    EXPECT_EQ(join.character, "12101");
}

TEST(VersusEvents, NumbersMayTravelAsTextOrAsInts) {
    std::string error;
    // A time left as an int, totals as decimal texts: the receiver parses every element's text.
    const auto send = ParsePatternSend({5, 1, 0}, error);
    ASSERT_TRUE(send) << error;
    EXPECT_FLOAT_EQ(send->timeLeft, 5);
    // Text and int elements are mixed within one content, so each element has to be read by its
    // own type.
    const auto totals = ParseGameTotals({std::string("1200"), 35, std::string("7")}, error);
    ASSERT_TRUE(totals) << error;
    EXPECT_EQ(totals->breakPlanetCount, 7);
    EXPECT_EQ(DecimalText(35.5f), "35.5");
    // 0.1f widened to double is about 0.100000001490116, so the text must be made at float
    // precision to come out as "0.1".
    EXPECT_EQ(DecimalText(0.1f), "0.1");
}

// One row of a refusal table; `name` is what identifies the row when a check in the loop fails.
struct BadCase {
    const char* name;
    RealtimeValues content;
};

TEST(VersusEvents, BadStagesAreRefused) {
    // The whole text must be the number: "12x" may not stop at the x, nor may the blank in " 12"
    // be skipped. 2000000000 still fits a 32-bit int, so only an upper bound on the stage refuses
    // it.
    const BadCase cases[] = {
        {"missing", {}},
        {"boolean", {true}},
        {"text", {std::string("twelve")}},
        {"trailing characters", {std::string("12x")}},
        {"blank around", {std::string(" 12")}},
        {"zero", {0}},
        {"negative", {-4}},
        {"huge", {2000000000}},
        {"beyond int", {std::string("99999999999999")}},
        {"decimal", {std::string("1.5")}},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so a message left by an earlier row can't satisfy the check
        // that this refusal gave a reason.
        std::string error;
        EXPECT_FALSE(ParseStage(c.content, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    // The counterpart to the table: a plain "12" is accepted, so the refusals don't come from
    // turning down every text.
    EXPECT_EQ(ParseStage({std::string("12")}, error), 12);
}

TEST(VersusEvents, BadPatternsAreRefused) {
    RealtimeValues overlong{std::string("5")};
    // The `<=` is deliberate: it adds kMaxPatternLength + 1 values after the time, one more than
    // the limit.
    for (size_t i = 0; i <= kMaxPatternLength; ++i) overlong.emplace_back(1);
    // "inf", "nan" and "0x10" are forms that strtod-style parsing accepts, so they need refusing
    // explicitly. NaN also makes every ordered comparison false, so a check written as "below
    // minimum or above maximum" would let it through.
    const BadCase cases[] = {
        {"empty", {}},
        {"time only", {std::string("5")}},
        {"time not a number", {std::string("soon"), 0, 1}},
        {"time infinite", {std::string("inf"), 0}},
        {"time nan", {std::string("nan"), 0}},
        {"time hexadecimal", {std::string("0x10"), 0}},
        {"time negative", {std::string("-1"), 0}},
        {"time huge", {std::string("1e30"), 0}},
        {"value two", {std::string("5"), 0, 2}},
        {"value negative", {std::string("5"), -1}},
        {"value text", {std::string("5"), std::string("red")}},
        {"value boolean", {std::string("5"), true}},
        {"overlong", overlong},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePatternSend(c.content, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(VersusEvents, BadPressesScoresAndTotalsAreRefused) {
    std::string error;
    EXPECT_FALSE(ParsePatternPress({true}, error));
    EXPECT_FALSE(ParsePatternPress({std::string("maybe"), 1}, error));
    EXPECT_FALSE(ParsePatternPress({true, 7}, error));
    EXPECT_FALSE(ParseRoundScore({std::string("75")}, error));
    EXPECT_FALSE(ParseRoundScore({std::string("75"), -100}, error));
    // "1e9" is a well-formed number, so this refusal depends on the range of the percentage.
    EXPECT_FALSE(ParseRoundScore({std::string("1e9"), 100}, error));
    EXPECT_FALSE(ParseRoundScore({false, 100}, error));
    EXPECT_FALSE(ParseGameTotals({1200, std::string("35.5")}, error));
    // This and the next two lines each spoil one total and keep the other two valid, so a failure
    // points to a single field.
    EXPECT_FALSE(ParseGameTotals({-1, std::string("35.5"), 7}, error));
    EXPECT_FALSE(ParseGameTotals({1200, std::string("-3"), 7}, error));
    EXPECT_FALSE(ParseGameTotals({1200, std::string("35.5"), 2000000000}, error));
}

TEST(VersusEvents, BadJoinsAreIncomplete) {
    // Names aren't converted from other types: 42 is refused as a nickname, though numbers may
    // travel as text. The overlong rows are exactly one byte past their limits.
    const BadCase cases[] = {
        {"empty", {}},
        {"nickname only", {std::string("Nova")}},
        {"nickname not a text", {42, std::string("12101")}},
        {"empty nickname", {std::string(""), std::string("12101")}},
        {"overlong nickname", {std::string(kMaxNicknameBytes + 1, 'a'), std::string("12101")}},
        {"overlong character", {std::string("Nova"), std::string(kMaxCharacterBytes + 1, '1')}},
        {"character boolean", {std::string("Nova"), true}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJoin(c.content, error).complete) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    // The nickname already read is kept even though the missing character leaves the join
    // incomplete.
    EXPECT_EQ(ParseJoin({std::string("Nova")}, error).nickname, "Nova");  // still shown in the log
}

TEST(VersusEvents, ScorePercentMeetsTheReceiversRules) {
    struct Case {
        bool success, perfect;
        bool readAsSuccess, readAsPerfect;
    };
    // The first two columns go into ScoreContent; the last two are what the receiver must read
    // back from the percentage alone.
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {true, true, true, true},
        {false, true, false, false},  // a lost round is never perfect
    };
    for (const auto& c : cases) {
        std::string error;
        const auto score = ParseRoundScore(ScoreContent(c.success, c.perfect, 900), error);
        ASSERT_TRUE(score) << error;
        EXPECT_EQ(IsSuccessPercent(score->percent), c.readAsSuccess) << c.success << c.perfect;
        EXPECT_EQ(IsPerfectPercent(score->percent), c.readAsPerfect) << c.success << c.perfect;
        EXPECT_EQ(score->points, 900);
    }
    // The loop would still pass if sender and reader moved their thresholds together, so these
    // lines pin the numbers: a loss is at most 50, a plain win lies between 50 and 100, and a
    // perfect one is at least 100.
    EXPECT_LE(ScorePercent(false, false), 50);
    EXPECT_GT(ScorePercent(true, false), 50);
    EXPECT_LT(ScorePercent(true, false), 100);
    EXPECT_GE(ScorePercent(true, true), 100);
}

TEST(VersusEvents, ResultComparison) {
    struct Case {
        int playerBreaks, playerScore, otherBreaks, otherScore, expected;
    };
    // The result is seen from the player's side: 1 win, 0 draw, -1 loss. Points count only when
    // planets are equal, so 2 planets with 5000 points still lose to 3 with 100.
    const Case cases[] = {
        {7, 900, 6, 2000, 1},  // more planets win whatever the points
        {5, 800, 5, 800, 0},   // a draw
        {5, 700, 5, 800, -1},  // equal planets: the points decide
        {5, 900, 5, 800, 1},  {0, 0, 0, 0, 0}, {2, 5000, 3, 100, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareResult(c.playerBreaks, c.playerScore, c.otherBreaks, c.otherScore), c.expected)
            << c.playerBreaks << "/" << c.playerScore << " against " << c.otherBreaks << "/" << c.otherScore;
}

}  // namespace
}  // namespace ob::versus
