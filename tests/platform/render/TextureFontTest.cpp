/*
 * Covers PNG saving and loading, UTF-8 decoding and fonts whose atlas takes in glyphs as they are
 * asked for. Failing loads are expected to return null and leave a message in the caller's string.
 * The font tests run on whichever default font file is found, so they check metrics against ranges
 * and against each other instead of exact values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "platform/render/Font.h"
#include "platform/render/Utf8.h"

namespace ob::test {
namespace {

TEST(Texture, PngRoundTripKeepsEveryPixelIncludingAlpha) {
    Texture t(3, 2);
    t.SetPixel(0, 0, Color::FromBytes(255, 0, 0, 255));
    t.SetPixel(1, 0, Color::FromBytes(0, 128, 0, 64));
    // Colour under zero alpha must survive too; a round trip through premultiplied pixels would
    // turn 1, 2, 3 into 0.
    t.SetPixel(2, 1, Color::FromBytes(1, 2, 3, 0));
    const auto dir = MakeTempDir("ob-png");
    std::string error;
    ASSERT_TRUE(t.SavePng(dir / "t.png", &error)) << error;
    auto back = Texture::LoadPng(dir / "t.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "t");
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    // Compares 3 * 2 pixels of 4 bytes as one block of 24, which relies on rows being stored
    // without padding.
    EXPECT_EQ(0, std::memcmp(back->pixels(), t.pixels(), 3 * 2 * 4));
    EXPECT_EQ(back->PixelAt(1, 0)[3], 64);
    std::filesystem::remove_all(dir);
}

TEST(Texture, UnreadablePngsFailWithAMessage) {
    const auto dir = MakeTempDir("ob-png");
    std::string error;
    EXPECT_FALSE(Texture::LoadPng(dir / "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);

    Texture t(4, 4, Color::Red());
    std::string bytes;
    ASSERT_TRUE(t.EncodePng(bytes));
    // The 8-byte cut keeps just the PNG signature, and the half cut keeps a sound header but loses
    // the end of the data.
    const std::string cases[] = {"", "not a png at all", bytes.substr(0, 8), bytes.substr(0, bytes.size() / 2)};
    for (const std::string& c : cases) {
        // Cleared for each case, so a message left by an earlier failure cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(Texture::DecodePng(c.data(), c.size(), &error)) << c.size();
        EXPECT_FALSE(error.empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(Utf8, DecodesTextAndReplacesBadBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // A bad sequence gives one U+FFFD for each of its bytes, not one for the whole: the two bytes
    // E2 82 become two. The literal with FF is split before b because b is a hex digit and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xEA\xB0\x80\xED\x9E\xA3", U"\uAC00\uD7A3"},  // 가 힣
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.text), c.expected) << c.text;
    std::string out;
    for (char32_t cp : std::u32string(U"가A\U0001F600")) Utf8::Append(out, cp);
    EXPECT_EQ(out,
              "\xEA\xB0\x80"
              "A\xF0\x9F\x98\x80");
    // Length counts code points, not bytes: the text takes 3 + 1 + 4 = 8 bytes but has length 3.
    EXPECT_EQ(Utf8::Length(out), 3u);
}

TEST(Font, KoreanAndLatinGlyphsHaveSensibleMetrics) {
    ASSERT_TRUE(Font::FindDefaultFontFile()) << "Nanum Gothic is part of the build's packages";
    auto font = Font::GetDefault(40);
    ASSERT_TRUE(font);
    EXPECT_EQ(Font::GetDefault(40), font);  // cached per size
    EXPECT_GT(font->ascent(), 20.0f);
    EXPECT_GT(font->descent(), 2.0f);
    // The one pixel of slack allows for rounding in the three metrics.
    EXPECT_GE(font->lineHeight(), font->ascent() + font->descent() - 1);

    for (char32_t cp : {U'가', U'힣', U'A', U'g'}) {
        ASSERT_TRUE(font->HasGlyph(cp));
        const Glyph& g = font->GetGlyph(cp);
        EXPECT_TRUE(g.present);
        EXPECT_GT(g.advance, 10.0f);
        EXPECT_LT(g.advance, 45.0f);
        EXPECT_GT(g.width, 5.0f);
        EXPECT_LE(g.maxY, font->ascent() + 1);
        EXPECT_GT(g.maxY, 0.0f);
        // The bitmap really is in the atlas: some coverage inside its rectangle.
        int ink = 0;
        // The uv rectangle is in atlas pixels, not in 0 to 1, so it can index the atlas directly.
        // Coverage is in the alpha channel.
        for (int y = 0; y < g.uv.height; ++y)
            for (int x = 0; x < g.uv.width; ++x)
                ink += font->atlas()->PixelAt(static_cast<int>(g.uv.x) + x, static_cast<int>(g.uv.y) + y)[3] > 128;
        EXPECT_GT(ink, 10) << static_cast<uint32_t>(cp);
    }
    // Korean syllables are full-width; 'g' reaches below the baseline.
    EXPECT_GT(font->GetGlyph(U'가').advance, font->GetGlyph(U'A').advance * 0.9f);
    // maxY is the glyph's top above the baseline, so maxY - height is its bottom edge, negative
    // when it hangs below.
    const Glyph& g = font->GetGlyph(U'g');
    EXPECT_LT(g.maxY - g.height, -2.0f);
    EXPECT_EQ(font->GetGlyph(U' ').width, 0.0f);
    EXPECT_GT(font->GetGlyph(U' ').advance, 0.0f);

    const float hello = font->MeasureLine("Hello");
    const float korean = font->MeasureLine("안녕하세요");
    EXPECT_GT(hello, 60.0f);
    EXPECT_GT(korean, hello);
    // Advances should add up; the tolerance leaves room for kerning and rounding.
    EXPECT_NEAR(font->MeasureLine("안녕"), font->MeasureLine("안") + font->MeasureLine("녕"), 2.0f);
    EXPECT_EQ(font->MeasureLine(""), 0.0f);
}

TEST(Font, AtlasGrowsWithoutMovingGlyphs) {
    // Fonts are cached per size and no other test in this file asks for 64, so none of them has
    // filled this atlas beforehand.
    auto font = Font::GetDefault(64);
    ASSERT_TRUE(font);
    // Held by value on purpose: a reference to the font's own glyph would follow a change, and the
    // uv comparison below would then compare the glyph with itself.
    const Glyph first = font->GetGlyph(U'가');
    std::vector<uint8_t> before;
    for (int y = 0; y < first.uv.height; ++y)
        for (int x = 0; x < first.uv.width; ++x)
            before.push_back(
                font->atlas()->PixelAt(static_cast<int>(first.uv.x) + x, static_cast<int>(first.uv.y) + y)[3]);
    const int startHeight = font->atlas()->height();
    // Starts at the syllable right after U+AC00, the one recorded above, and adds 400 more, enough
    // to outgrow the starting height.
    for (char32_t cp = 0xAC01; cp < 0xAC01 + 400; ++cp) font->GetGlyph(cp);
    EXPECT_GT(font->atlas()->height(), startHeight);
    const Glyph again = font->GetGlyph(U'가');
    EXPECT_EQ(again.uv, first.uv);
    size_t i = 0;
    // The atlas is fetched from the font again here, so this reads the grown picture and shows
    // that growing kept the old coverage as well as its place.
    for (int y = 0; y < first.uv.height; ++y)
        for (int x = 0; x < first.uv.width; ++x)
            EXPECT_EQ(font->atlas()->PixelAt(static_cast<int>(first.uv.x) + x, static_cast<int>(first.uv.y) + y)[3],
                      before[i++]);
}

TEST(Font, LoadingANonFontFails) {
    const auto dir = MakeTempDir("ob-font");
    std::ofstream(dir / "bad.ttf") << "nope";
    std::string error;
    EXPECT_FALSE(Font::Load(dir / "bad.ttf", 20, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Font::Load(dir / "bad.ttf", 0, &error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ob::test
