/*
 * Checks ParseAppOptions by its result: options are present on success, and otherwise the exit
 * code tells a request for help from an error.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace ob {
namespace {

// Puts a program name in front, where argv[0] belongs. No null pointer follows the last argument,
// so the parser has to stop at the count.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "orbit-breaker");
    return ParseAppOptions(static_cast<int>(args.size()), args.data());
}

TEST(AppOptions, ReadsFlags) {
    auto r = Parse({"--headless", "--data-dir", "/tmp/x", "--seed", "42", "--max-frames", "90", "--screenshot-at",
                    "30:/tmp/a.png", "--screenshot-at", "60:/tmp/b.png", "--frame-times", "/tmp/frames.txt"});
    // Ends the test here on failure, before the empty options are dereferenced below.
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->dataDir, "/tmp/x");
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->maxFrames, 90u);
    // A repeated --screenshot-at adds to the list in the order given.
    ASSERT_EQ(r.options->screenshots.size(), 2u);
    EXPECT_EQ(r.options->screenshots[1].frame, 60u);
    EXPECT_EQ(r.options->screenshots[1].file, "/tmp/b.png");
    EXPECT_EQ(r.options->frameTimes, "/tmp/frames.txt");
    EXPECT_FALSE(r.options->clock);
}

TEST(AppOptions, ReadsTheClockAsLocalTime) {
    auto r = Parse({"--clock", "2026-12-24T23:59:30"});
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_EQ(r.options->clock, DateTime(2026, 12, 24, 23, 59, 30));
}

TEST(AppOptions, BadInputIsAClearErrorWithNonZeroExit) {
    // Near misses as well as nonsense: "12:" has a frame but no file, one clock lacks its time,
    // another has a day 32.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--seed", "many"},
        {"--headless", "--screenshot-at", "x.png"},
        {"--headless", "--screenshot-at", "12:"},
        {"--assets", "/no/such/folder"},
        {"--script", "/no/such/script.txt"},
        {"--clock", "2026-12-24"},
        {"--clock", "2026-12-32T10:00:00"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_NE(r.exitCode, 0) << args[0];
        EXPECT_FALSE(r.message.empty());
    }
    auto help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    // Help yields no options either, but exits with 0.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace ob
