// The option file: its two layouts, the tolerant and the strict parts of reading it, and what
// happens to a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/OptionData.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Tests how option lines are parsed, how the file is written and how a damaged one is replaced.
// The parsing tests hand lines straight to FromLines and never touch the disk. The last two run
// LoadOrCreate and Save in a temporary directory of their own, which they remove at the end, and
// compare the whole file text. Slurp reads in binary mode for that, so line ends are compared
// exactly as stored.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps the other lines valid so that only the flag or the language varies. The text goes in
// unchanged after the comma, so the spaces of " true " reach the parser.
OptionData Parse(const std::string& vibration, const std::string& language = "23") {
    return OptionData::FromLines({"Key,Value", "BGM,40", "SFX,60", "Vibration," + vibration, "Language," + language});
}

TEST(OptionData, ReadsVibrationInAnyLetterCase) {
    struct Case {
        const char* text;
        bool on;
    };
    for (const Case& c : std::vector<Case>{{"True", true},
                                           {"true", true},
                                           {"TRUE", true},
                                           {"tRuE", true},
                                           {"False", false},
                                           {"false", false},
                                           {"FALSE", false},
                                           {" true ", true}})
        EXPECT_EQ(Parse(c.text).vibration, c.on) << c.text;
}

TEST(OptionData, LanguageCodeTwentyThreeIsKoreanAndAnyOtherEnglish) {
    EXPECT_EQ(Parse("true", "23").language, 23);
    // A code is kept as read even when it is not Korean: 30 stays 30, and IsKorean alone decides
    // how it is treated.
    EXPECT_EQ(Parse("true", "30").language, 30);
    EXPECT_TRUE(LanguageCode::IsKorean(23));
    for (int code : {0, 10, 22, 24, 30, 42, -1}) EXPECT_FALSE(LanguageCode::IsKorean(code)) << code;
    EXPECT_EQ(LanguageCode::FromSystemLanguage("Korean"), 23);
    EXPECT_EQ(LanguageCode::FromSystemLanguage("English"), 10);
    EXPECT_EQ(LanguageCode::FromSystemLanguage("Japanese"), 22);
    // An unknown system language falls back to 10, the code for English.
    EXPECT_EQ(LanguageCode::FromSystemLanguage("Klingon"), 10);
}

TEST(OptionData, FindsSettingsByKeyInAnyOrder) {
    // The lines run in the reverse of the usual order, and the third cell of "BGM,8,extra" is
    // ignored, so the volume is 8.
    const OptionData o = OptionData::FromLines({"Key,Value", "Language,10", "Vibration,False", "SFX,7", "BGM,8,extra"});
    EXPECT_EQ(o.bgmVolume, 8);
    EXPECT_EQ(o.sfxVolume, 7);
    EXPECT_FALSE(o.vibration);
    EXPECT_EQ(o.language, 10);
}

TEST(OptionData, RejectsDefectiveFiles) {
    // Apart from the bare header, each list has one defect among otherwise valid lines, so the
    // exception can only come from that defect. 2147483648 is one above the Int32 maximum.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"line without a comma", {"Key,Value", "BGM,1", "SFX", "Vibration,true", "Language,1"}},
        {"key twice", {"Key,Value", "BGM,1", "BGM,2", "SFX,1", "Vibration,true", "Language,1"}},
        {"missing key", {"Key,Value", "BGM,1", "Vibration,true", "Language,1"}},
        {"bad number", {"Key,Value", "BGM,loud", "SFX,1", "Vibration,true", "Language,1"}},
        {"number too large", {"Key,Value", "BGM,2147483648", "SFX,1", "Vibration,true", "Language,1"}},
        {"empty number", {"Key,Value", "BGM,", "SFX,1", "Vibration,true", "Language,1"}},
        {"bad flag", {"Key,Value", "BGM,1", "SFX,1", "Vibration,yes", "Language,1"}},
        {"blank line", {"Key,Value", "BGM,1", "", "SFX,1", "Vibration,true", "Language,1"}},
        {"header only", {"Key,Value"}},
    };
    for (const auto& [name, lines] : cases) EXPECT_THROW(OptionData::FromLines(lines), OptionFormatError) << name;
    // The accepted edge: the lowest Int32, a plus sign and spaces around a number. The expected
    // value is a subtraction because 2147483648 itself does not fit an int.
    EXPECT_EQ(
        OptionData::FromLines({"Key,Value", "BGM,-2147483648", "SFX,+5", "Vibration,true", "Language, 23 "}).bgmVolume,
        -2147483647 - 1);
}

TEST(OptionData, NewAndSavedFilesHaveTheirOwnLineOrders) {
    const auto dir = test::MakeTempDir("ob-option");
    // The directory is still empty, so this call writes the defaults, with the language taken from
    // the argument.
    const OptionData fresh = OptionData::LoadOrCreate(dir, 23);
    EXPECT_EQ(Slurp(dir / "Option.csv"), "Key,Value\nBGM,100\nSFX,100\nVibration,true\nLanguage,23\n");
    EXPECT_EQ(fresh.bgmVolume, 100);
    EXPECT_EQ(fresh.sfxVolume, 100);
    EXPECT_TRUE(fresh.vibration);
    EXPECT_EQ(fresh.language, 23);

    OptionData changed = fresh;
    changed.bgmVolume = 35;
    changed.vibration = false;
    changed.language = 10;
    ASSERT_TRUE(changed.Save(dir));
    // A saved file puts Language before Vibration and writes "False" with a capital; a new one has
    // them the other way round and "true" in lower case. Both load because keys are found in any
    // order and flags in any case.
    EXPECT_EQ(Slurp(dir / "Option.csv"), "Key,Value\nBGM,35\nSFX,100\nLanguage,10\nVibration,False\n");
    // The argument is 23 but the file holds 10; equality shows that the stored language wins.
    EXPECT_EQ(OptionData::LoadOrCreate(dir, 23), changed);
    std::filesystem::remove_all(dir);
}

TEST(OptionData, AnUnreadableFileIsKeptAsideAndReplacedByDefaults) {
    const auto dir = test::MakeTempDir("ob-option-bad");
    { std::ofstream(dir / "Option.csv") << "Key,Value\nBGM,very loud\n"; }
    // The temporary stream above closes at the end of its statement, so the bad text is on disk
    // before this load.
    const OptionData o = OptionData::LoadOrCreate(dir, 10);
    EXPECT_EQ(o.bgmVolume, 100);
    EXPECT_EQ(o.language, 10);
    int aside = 0;
    // The end of the kept file's name is not fixed, so it is found by its beginning: rfind with
    // position 0 matches only there. Exactly one such file may exist, with the original text
    // intact.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("Option.csv.unreadable-", 0) == 0) {
            ++aside;
            EXPECT_EQ(Slurp(e.path()), "Key,Value\nBGM,very loud\n");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Slurp(dir / "Option.csv"), "Key,Value\nBGM,100\nSFX,100\nVibration,true\nLanguage,10\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob
