/*
 * Feeds markup to the rich text parser and compares the resulting spans, written out as one
 * string, with the expected form. Stripping and colour parsing are checked apart from it. A tag
 * takes effect only when it is known, valid and properly closed; otherwise its characters stay in
 * the text.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace ob {
namespace {

// Writes each span in brackets with its styles in a fixed order: colour, bold, italic, size, then
// the text. In "[0000FFFF:b:b]" the first b is therefore the bold mark and the second is the text.
std::string Describe(const std::vector<RichTextSpan>& spans) {
    std::string out;
    for (const RichTextSpan& s : spans) {
        out += "[";
        if (s.hasColor) {
            char buf[32];
            // Adding 0.5 before the cast rounds to the nearest byte, so a channel that comes back
            // as 127.999 still prints as 80 and not 7F.
            std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X:", static_cast<int>(s.color.r * 255 + 0.5f),
                          static_cast<int>(s.color.g * 255 + 0.5f), static_cast<int>(s.color.b * 255 + 0.5f),
                          static_cast<int>(s.color.a * 255 + 0.5f));
            out += buf;
        }
        if (s.bold) out += "b:";
        if (s.italic) out += "i:";
        // A size of 0 or less means the span sets none of its own, so nothing is written for it.
        if (s.size > 0) out += "s" + std::to_string(static_cast<int>(s.size)) + ":";
        out += s.text + "]";
    }
    return out;
}

TEST(RichTextTest, ParsesTagsIntoStyledSpans) {
    struct Case {
        const char* markup;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", "[plain]"},
        {"", ""},
        {"<color=#FF0000>red</color> rest", "[FF0000FF:red][ rest]"},
        {"<color=#00FF0080>half</color>", "[00FF0080:half]"},
        {"<color=#abcdef>x</color>", "[ABCDEFFF:x]"},
        {"<color=red>n</color>", "[FF0000FF:n]"},
        // Nested: inner colour wins, bold stays for the outer part.
        {"<b>a<color=#0000FF>b</color>c</b>", "[b:a][0000FFFF:b:b][b:c]"},
        {"<size=30>big</size><i>it</i>", "[s30:big][i:it]"},
        // Unterminated and stray tags are shown as they are.
        {"<color=#FF0000>open", "[<color=#FF0000>open]"},
        {"close</color>", "[close</color>]"},
        {"<b>x</color></b>", "[b:x</color>]"},
        // Not colours or not tags: literal.
        {"<color=#GG0000>x</color>", "[<color=#GG0000>x</color>]"},
        {"a < b > c", "[a < b > c]"},
        {"<unknown>x</unknown>", "[<unknown>x</unknown>]"},
        // Korean text passes through, tags around it work.
        {"점수 <color=#FFD700FF>1,200</color>점", "[점수 ][FFD700FF:1,200][점]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(RichText::Parse(c.markup)), c.expected) << c.markup;
}

TEST(RichTextTest, StripRemovesOnlyTagsThatCount) {
    EXPECT_EQ(RichText::Strip("<color=#FFFFFFFF>골드</color> 100"), "골드 100");
    // Stripping follows the same rule as parsing: a tag that is never closed counts as text and
    // stays.
    EXPECT_EQ(RichText::Strip("<b>unclosed"), "<b>unclosed");
}

TEST(RichTextTest, ColorValues) {
    Color c;
    // The same variable is reused throughout, so a failed parse has to end the test here; the
    // comparison after it would otherwise look at an earlier colour.
    ASSERT_TRUE(RichText::ParseColor("#EE5D52FF", c));
    EXPECT_EQ(c, Color::FromBytes(238, 93, 82, 255));
    ASSERT_TRUE(RichText::ParseColor("#00FF00", c));
    EXPECT_EQ(c, Color::FromBytes(0, 255, 0, 255));
    // In the short form each digit is doubled, so f0f reads as FF00FF, and a missing alpha becomes
    // 255.
    ASSERT_TRUE(RichText::ParseColor("#f0f", c));
    EXPECT_EQ(c, Color::FromBytes(255, 0, 255, 255));
    // Five digits fit no accepted length, hex digits need the leading hash, and a bare word must
    // be a known colour name.
    EXPECT_FALSE(RichText::ParseColor("#12345", c));
    EXPECT_FALSE(RichText::ParseColor("FF0000", c));
    EXPECT_FALSE(RichText::ParseColor("nocolour", c));
}

}  // namespace
}  // namespace ob
