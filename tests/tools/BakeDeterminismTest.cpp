// The baker is a pure function of the key list: the same key bakes to the same bytes, and the
// build's asset folder holds exactly what a fresh bake produces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "AssetFixture.h"
#include "assetgen/ArtKeys.h"
#include "assetgen/Generators.h"
#include "assetgen/Text.h"
#include "assetgen/Wav.h"

namespace ob::assetgen {
namespace {

std::string Bytes(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(BakeDeterminism, FreshBakesMatchEachOtherAndTheBuildOutput) {
    Text::SetFont(OB_ASSET_FONT);
    ASSERT_TRUE(Text::HasFont());
    auto all = LoadArtKeys(ob::testing::SourceDir() / "assets/ArtKeys.csv");
    const std::set<std::string> pick = {"Planet05", "Planet30", "FoxSheet",       "Combo7",
                                        "Deco3_2",  "SfxCoin",  "CrackStage600_2"};
    // Per process, so two suites running at once on one machine do not share files.
    auto tmp = std::filesystem::temp_directory_path() / ("ob_bake_determinism-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    int baked = 0;
    for (const ArtKey& k : all) {
        if (!pick.count(k.key)) continue;
        ++baked;
        const char* ext = k.IsSound() ? ".wav" : ".png";
        std::string first, second;
        for (std::string* out : {&first, &second}) {
            Baked b = Bake(k);
            auto f = tmp / (k.key + ext);
            if (k.IsSound()) ASSERT_TRUE(WriteWav(f, b.channels, b.samples));
            else ASSERT_TRUE(b.image.SavePng(f));
            *out = Bytes(f);
            if (k.IsSheet()) *out += b.json;
        }
        EXPECT_EQ(first, second) << k.key << " bakes differently each time";
        std::string built = Bytes(ob::testing::BakedAssets() / (ResourcePathOf(k) + ext));
        if (k.IsSheet()) built += Bytes(ob::testing::BakedAssets() / (ResourcePathOf(k) + ".json"));
        EXPECT_EQ(first, built) << k.key << " in the build differs from a fresh bake";
    }
    EXPECT_EQ(baked, static_cast<int>(pick.size()));
    std::filesystem::remove_all(tmp);
}

TEST(BakeDeterminism, UnknownKeysOfAKnownKindAreRefused) {
    Text::SetFont(OB_ASSET_FONT);
    for (const char* row : {"Planet,planet,300", "Mystery,icon,size=64x64", "Unicorn,character,size=64x64",
                            "SfxNope,sound,", "Deco1_0,deco,size=64x64"}) {
        auto keys = ParseArtKeys(std::string("Key,Kind,Param\n") + row + "\n");
        EXPECT_THROW(Bake(keys.at(0)), std::runtime_error) << row;
    }
}

}  // namespace
}  // namespace ob::assetgen
