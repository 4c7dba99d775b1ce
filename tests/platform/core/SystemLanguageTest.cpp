// The device language from locale names and from the environment's precedence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/SystemLanguage.h"

namespace ob {
namespace {

// The cases cover what a locale name may carry: a codeset after the dot, a modifier after the at
// sign, a hyphen or underscore, and either letter case. For Chinese the region decides between the
// two scripts. An unknown language and an empty name both give English.
TEST(SystemLanguage, LocaleNamesGiveTheEnginesLanguageNames) {
    const std::pair<const char*, const char*> cases[] = {{"ko_KR.UTF-8", "Korean"},
                                                         {"ko", "Korean"},
                                                         {"ko-KR", "Korean"},
                                                         {"en_US.UTF-8", "English"},
                                                         {"en_GB@euro", "English"},
                                                         {"ja_JP.eucJP", "Japanese"},
                                                         {"fr_CA", "French"},
                                                         {"DE_de", "German"},
                                                         {"pt_BR.UTF-8", "Portuguese"},
                                                         {"zh_CN.UTF-8", "ChineseSimplified"},
                                                         {"zh_TW", "ChineseTraditional"},
                                                         {"nb_NO", "Norwegian"},
                                                         {"sr_RS@latin", "SerboCroatian"},
                                                         {"C", "English"},
                                                         {"POSIX", "English"},
                                                         {"C.UTF-8", "English"},
                                                         {"xx_YY", "English"},
                                                         {"", "English"}};
    for (const auto& [locale, name] : cases) EXPECT_EQ(SystemLanguage::FromLocale(locale), name) << locale;
}

// Sets the three variables for one case and restores them after.
class LocaleEnvironment : public ::testing::Test {
protected:
    // The order matters: the saved values and the arguments of Set are matched to these names by
    // index.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional means the variable was not set, which is kept apart from one set to an
    // empty text.
    std::optional<std::string> _saved[3];
    void SetUp() override {
        // The text is copied, because the pointer from getenv may no longer hold once the
        // environment is changed.
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kNames[i])) _saved[i] = v;
    }
    // Runs even when an assertion in the test fails, so the changed variables do not leak into
    // later tests of the same process.
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (_saved[i]) ::setenv(kNames[i], _saved[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }
    // Null removes a variable, while an empty text sets it to empty; the test needs both.
    void Set(const char* all, const char* messages, const char* lang) {
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) ::setenv(kNames[i], values[i], 1);
            else ::unsetenv(kNames[i]);
        }
    }
};

TEST_F(LocaleEnvironment, LcAllThenLcMessagesThenLang) {
    Set(nullptr, nullptr, "ko_KR.UTF-8");
    EXPECT_EQ(SystemLanguage::FromEnvironment(), "Korean");
    Set(nullptr, "ja_JP.UTF-8", "ko_KR.UTF-8");
    EXPECT_EQ(SystemLanguage::FromEnvironment(), "Japanese");
    // All three are set to different languages here, so the answer shows which one wins.
    Set("en_US.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8");
    EXPECT_EQ(SystemLanguage::FromEnvironment(), "English");
    Set("", "", "ko_KR.UTF-8");  // empty variables do not count
    EXPECT_EQ(SystemLanguage::FromEnvironment(), "Korean");
    Set(nullptr, nullptr, nullptr);
    EXPECT_EQ(SystemLanguage::FromEnvironment(), "English");
}

}  // namespace
}  // namespace ob
