/*
 * Passes small key lists, written as string literals, to ParseArtKeys. Good rows must yield the
 * right sizes, params and resource paths, and a defective list must throw a runtime_error whose
 * text names the defect.
 */
#include "assetgen/ArtKeys.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ob::assetgen {
namespace {

TEST(ArtKeys, ParsesSizesDiametersAndNamedParams) {
    auto keys = ParseArtKeys(
        "Key,Kind,Param\r\n"
        "Planet07,planet,600\r\n"
        "Deco2_3,deco,set=2;location=3;size=1024x1024\n"
        "\n"
        "SfxCoin,sound,\n");
    // The blank line is skipped and CRLF and LF ends mix freely, so three rows remain.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].Width(), 600);
    EXPECT_EQ(keys[0].Height(), 600);
    // The fallback -1 differs from both expected values, so a lost param cannot pass.
    EXPECT_EQ(keys[1].Int("set", -1), 2);
    EXPECT_EQ(keys[1].Int("location", -1), 3);
    EXPECT_EQ(keys[1].Width(), 1024);
    EXPECT_TRUE(keys[2].IsSound());
    EXPECT_EQ(ResourcePathOf(keys[0]), "Sprites/Planets/Planet07");
    EXPECT_EQ(ResourcePathOf(keys[1]), "Sprites/Deco/Deco2_3");
    EXPECT_EQ(ResourcePathOf(keys[2]), "Sounds/SfxCoin");
}

TEST(ArtKeys, RejectsDefectsNamingTheLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"Name,Kind,Param\nA,icon,size=1x1\n", "header"},
        {"Key,Kind,Param\nA,icon,size=1x1\nA,icon,size=2x2\n", "line 3: repeated key 'A'"},
        {"Key,Kind,Param\nA,sprite,size=1x1\n", "unknown kind"},
        {"Key,Kind,Param\nA,icon,\n", "has no size"},
        {"Key,Kind,Param\nA,icon,size=0x5\n", "has no size"},
        {"Key,Kind,Param\nA\n", "three cells"},
        {"Key,Kind,Param\n../A,icon,size=1x1\n", "character other than"},
    };
    for (const auto& c : cases) {
        try {
            ParseArtKeys(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ob::assetgen
