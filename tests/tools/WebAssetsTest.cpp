// The browser build's smaller assets: music and effects as Ogg Vorbis that decodes to the same length and
// nearly the same sound as the WAV, read by the game's own clip loader; and the cut fonts,
// which must still hold every character the game's texts and a typed nickname can use.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AssetFixture.h"
#include "assetgen/ArtKeys.h"
#include "assetgen/Generators.h"
#include "assetgen/Ogg.h"
#include "assetgen/Text.h"
#include "frame/NicknameRule.h"
#include "platform/audio/AudioClip.h"

namespace ob::assetgen {
namespace {

std::string Bytes(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path TempDir(const char* what) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(what) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(WebAssets, SoundsAsOggKeepTheirLengthAndSound) {
    Text::SetFont(OB_ASSET_FONT);
    const auto dir = TempDir("ob_web_music");
    for (const ArtKey& k : LoadArtKeys(ob::testing::SourceDir() / "assets/ArtKeys.csv")) {
        if (k.kind != "music" && k.key != "SfxCoin" && k.key != "SfxCrash") continue;
        const Baked b = Bake(k);
        const auto file = dir / (k.key + ".ogg");
        ASSERT_TRUE(WriteOgg(file, b.channels, b.samples)) << k.key;
        const std::string first = Bytes(file);
        ASSERT_TRUE(WriteOgg(file, b.channels, b.samples));
        EXPECT_EQ(first, Bytes(file)) << k.key << " encodes differently each time";
        // Far smaller than 16-bit PCM.
        EXPECT_LT(first.size() * (k.kind == "music" ? 6 : 2), b.samples.size() * 2) << k.key;

        OggInfo decoded;
        std::string error;
        ASSERT_TRUE(ReadOgg(file, decoded, &error)) << k.key << ": " << error;
        EXPECT_EQ(decoded.channels, b.channels);
        EXPECT_EQ(decoded.sampleRate, 44100);
        // Exactly as many frames: the loop stays seamless.
        ASSERT_EQ(decoded.samples.size(), b.samples.size()) << k.key;
        double signal = 0, noise = 0;
        for (std::size_t i = 0; i < b.samples.size(); ++i) {
            signal += double(b.samples[i]) * b.samples[i];
            const double d = double(decoded.samples[i]) - b.samples[i];
            noise += d * d;
        }
        EXPECT_GT(10 * std::log10(signal / noise), 15.0) << k.key << ": the encoding lost too much";

        // The game's loader reads its length and layout from the file.
        auto clip = AudioClip::FromBytes(k.key, first, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->format(), "ogg");
        EXPECT_EQ(clip->samples(), static_cast<std::int64_t>(b.samples.size() / b.channels));
        EXPECT_EQ(clip->channels(), b.channels);
    }
    std::filesystem::remove_all(dir);
}

// Every character of the tables and of the program's strings, and samples of what a nickname
// may hold, must have a glyph in both cut faces.
TEST(WebAssets, CutFontsHoldEveryCharacterTheGameCanShow) {
    const std::filesystem::path source = std::filesystem::path(OB_ASSET_FONT).parent_path();
    if (!std::filesystem::exists(source / "NanumGothic.ttf")) GTEST_SKIP() << "fonts-nanum has no NanumGothic.ttf";
    const auto dir = TempDir("ob_web_fonts");
    const std::string cmd = "/usr/bin/python3 " + std::string(OB_TOOLS_SOURCE_DIR) +
                            "/tools/assetgen/subset_fonts.py --font-dir '" + source.string() + "' --out '" +
                            dir.string() + "' --texts '" + std::string(OB_TOOLS_SOURCE_DIR) +
                            "/assets/Datas' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::u32string wanted = U"0123456789 AZaz!?.,:%+-()[]/~\u00B7";
    for (char32_t c = 0xAC00; c <= 0xD7A3; c += 97) wanted += c;  // spread over the syllables
    wanted += U"\uD7A3\u3131\u314F\u1100";                        // last syllable, jamo
    for (const auto& table : std::filesystem::directory_iterator(ob::testing::SourceDir() / "assets/Datas")) {
        std::u16string units;
        ASSERT_TRUE(NicknameRule::ToUtf16(Bytes(table.path()), units));
        for (char16_t u : units)
            if (u >= 0x20 && (u < 0xD800 || u > 0xDFFF)) wanted += static_cast<char32_t>(u);
    }
    FT_Library ft;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    for (const char* face : {"NanumGothic.ttf", "NanumGothicBold.ttf"}) {
        const auto cut = dir / face;
        EXPECT_LT(std::filesystem::file_size(cut) * 2, std::filesystem::file_size(source / face)) << face;
        FT_Face f;
        ASSERT_EQ(FT_New_Face(ft, cut.string().c_str(), 0, &f), 0) << face;
        FT_Face original;
        ASSERT_EQ(FT_New_Face(ft, (source / face).string().c_str(), 0, &original), 0);
        int missing = 0;
        for (char32_t c : wanted) {
            if (FT_Get_Char_Index(original, c) == 0) continue;  // the font never had it
            if (FT_Get_Char_Index(f, c) == 0 && ++missing < 5)
                ADD_FAILURE() << face << " lost U+" << std::hex << static_cast<unsigned>(c);
        }
        EXPECT_EQ(missing, 0);
        FT_Done_Face(original);
        FT_Done_Face(f);
    }
    FT_Done_FreeType(ft);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob::assetgen
