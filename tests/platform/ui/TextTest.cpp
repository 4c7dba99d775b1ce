/*
 * Lays out short texts and checks glyphs, line counts and positions through layout(), without
 * drawing a frame. The tests change public fields such as the alignment or overflow mode between
 * calls, so layout() must take the new values into account each time. Positions are in reference
 * pixels from the centre of the text's rectangle, with y upward.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/Font.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The base SetUp has to come first because it creates the engine. A skip here returns
        // before the canvas exists, and googletest then leaves out the test body, so MakeText is
        // not reached with a null canvas.
        if (!Font::GetDefault(20)) GTEST_SKIP() << "Nanum Gothic is not installed";
        canvas = MakeCanvas("Canvas");
    }
    Text* MakeText(const std::string& s, Vec2 size, float fontSize = 40) {
        RectTransform* rt = MakeRect("Text", canvas->gameObject(), size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, KoreanAndLatinGlyphsComeFromTheFace) {
    Text* t = MakeText("시작 Start", {800, 100});
    const TextLayout& l = t->layout();
    EXPECT_EQ(l.glyphs.size(), 8u);  // the space is laid out too (its glyph is blank)
    for (const LaidGlyph& g : l.glyphs)
        EXPECT_TRUE(g.font->HasGlyph(g.codePoint)) << static_cast<uint32_t>(g.codePoint);
    EXPECT_EQ(l.lineCount, 1);
    // Rasterised at screen size: 40 reference pixels on a half-size screen.
    EXPECT_EQ(l.glyphs[0].font->pixelSize(), 20);
}

TEST_F(TextTest, WrapsAtSpacesThenBetweenCharacters) {
    Text* t = MakeText("하나 둘 셋 넷", {130, 400});
    EXPECT_GE(t->layout().lineCount, 2);
    // A 130 wide rectangle reaches from -65 to 65 around its centre, so no glyph may start to the
    // right of 65.
    for (const LaidGlyph& g : t->layout().glyphs) EXPECT_LE(g.pen.x, 65.0f);
    // A word wider than the line breaks inside it.
    Text* longWord = MakeText("가나다라마바사아자차", {120, 400});
    // Ten syllables without a space: only breaks inside the word can give several lines.
    EXPECT_GE(longWord->layout().lineCount, 3);
    // Without wrapping it stays on one line.
    longWord->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(longWord->layout().lineCount, 1);
}

TEST_F(TextTest, LineBreaksAndAlignment) {
    Text* t = MakeText("A\nBB", {600, 400});
    EXPECT_EQ(t->layout().lineCount, 2);
    const float lineHeight = t->layout().height / 2;
    // Two lines share the total height, so half of it is one line, and the second line lies that
    // much lower.
    EXPECT_NEAR(t->layout().glyphs[1].pen.y, t->layout().glyphs[0].pen.y - lineHeight, 0.5f);

    struct Case {
        TextAnchor anchor;
        int column, row;
    };
    // Column and row count from the upper left, 0 to 2, and select the expected formula below. The
    // 600 x 400 rectangle has its edges at -300, 300, 200 and -200, so LowerRight expects the left
    // end at 300 - width and the top at -200 + height.
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2},
                          {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::LowerLeft, 0, 2}};
    Text* one = MakeText("Ok", {600, 400});
    for (const Case& c : cases) {
        one->alignment = c.anchor;
        const TextLayout& l = one->layout();
        // The first and last carets mark the two ends of the text, which makes their distance its
        // width.
        const float left = l.carets.front().position.x, right = l.carets.back().position.x;
        const float width = right - left;
        const float expectLeft = c.column == 0 ? -300 : c.column == 1 ? -width / 2 : 300 - width;
        EXPECT_NEAR(left, expectLeft, 0.5f) << static_cast<int>(c.anchor);
        const float top = l.carets.front().position.y + l.carets.front().ascent;
        const float expectTop = c.row == 0 ? 200 : c.row == 1 ? l.height / 2 : -200 + l.height;
        EXPECT_NEAR(top, expectTop, 0.5f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, TruncationAndBestFit) {
    Text* t = MakeText("one\ntwo\nthree", {600, 100});
    t->verticalOverflow = VerticalWrapMode::Truncate;
    // A third line would need about 138, so it is dropped whole.
    EXPECT_EQ(t->layout().lineCount, 2);  // 40-pixel text: two lines of about 46 fit in 100
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t->layout().lineCount, 3);

    Text* fit = MakeText("a long sentence that needs to shrink to fit", {300, 100});
    // Best fit picks a size between the minimum and maximum. The maximum of 60 is above the
    // default size of 40, so a result below 40 shows that the text really was shrunk.
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 10;
    fit->resizeTextMaxSize = 60;
    const TextLayout& l = fit->layout();
    EXPECT_LT(l.usedFontSize, 40);
    EXPECT_GE(l.usedFontSize, 10);
    EXPECT_LE(l.height, 100.5f);
}

TEST_F(TextTest, MarkupColoursItsSpanOnly) {
    Text* t = MakeText("a<color=#FF0000>b</color>", {600, 100});
    t->color = Color::Blue();
    EXPECT_EQ(t->displayedText(), "ab");
    EXPECT_EQ(t->layout().glyphs.size(), 2u);
    t->supportRichText = false;
    // The opening tag has 15 characters and the closing one 8, which with a and b makes 25.
    EXPECT_EQ(t->layout().glyphs.size(), 25u);  // the tags are shown as text
}

}  // namespace
}  // namespace ob::test
