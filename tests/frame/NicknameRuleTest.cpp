#include "frame/NicknameRule.h"

#include <gtest/gtest.h>

namespace ob {
namespace {

TEST(NicknameRule, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "13122"},                 // three Latin letters
        {"abcd", ""},                     // four
        {"abcdefghijklmnop", ""},         // sixteen
        {"abcdefghijklmnopq", "13122"},   // seventeen
        {"김철", ""},                     // two Korean letters
        {"김", "13122"},                  // one
        {"김철수영희민준서윤", "13122"},  // nine Korean letters
        {"abcdefgh김", "13122"},          // nine units, one of them Korean: the 2-8 rule applies
        {"abc김", ""},
        {"user_01", "13119"},  // underscore
        {"my name", "13119"},  // space
        {"", "13119"},         // emptied field
        {"Player1", ""},
        {"name!", "13119"},
        {"a{b}c", "13119"},  // 123-127 are outside the rule
        {"ab@c", "13119"},   // 58-64 too
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         "13122"},                 // 5 emoji = 10 units
        {"\xF0\x9F\x98\x80", ""},  // one emoji is two units
        {"ab\xFF\xFE", "13119"},   // not UTF-8
    };
    for (auto [name, code] : cases) EXPECT_EQ(NicknameRule::Check(name), code) << name;
}

}  // namespace
}  // namespace ob
