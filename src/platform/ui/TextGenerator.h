// TextGenerator: lays out rich text in a rectangle: line breaks at "\n", word wrapping at spaces
// (a word longer than the line breaks between characters, which also covers Korean without
// spaces), nine alignments, line spacing, vertical truncation and best-fit sizing. Units are the
// canvas's reference pixels; glyphs come from fonts rasterised at size x `pixelScale` screen
// pixels so text stays crisp. The result keeps one caret stop per character for input fields.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"

namespace ob {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    bool richText = true;
    bool bestFit = false;
    float bestFitMin = 10, bestFitMax = 40;
    float pixelScale = 1;  // screen pixels per reference pixel
};

struct LaidGlyph {
    FontPtr font;
    char32_t codePoint = 0;
    Vec2 pen;         // baseline origin of the glyph, local units
    float scale = 1;  // local units per font pixel
    int span = 0;     // index of its rich-text span
    bool italic = false;
};

struct CaretStop {
    Vec2 position;  // on the baseline, local units
    float ascent = 0, descent = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<CaretStop> carets;  // one per character of the plain text, plus the end
    int lineCount = 0;
    float width = 0, height = 0;  // extent of the laid-out lines
    float usedFontSize = 0;       // the size chosen (best fit may change it)
    int visibleCharacters = 0;    // characters on lines kept by truncation
};

// Returns the face for a size in screen pixels (bold or not); null skips those glyphs.
using FontSource = std::function<FontPtr(int pixelSize, bool bold)>;

class TextGenerator {
public:
    // `spans` are RichText spans (or one span of plain text); `rect` is where lines go.
    static TextLayout Generate(const std::vector<struct RichTextSpan>& spans, const TextSettings& settings,
                               const Rect& rect, const FontSource& fonts);
    static FontSource DefaultFonts(const std::string& fontPath = {});
};

}  // namespace ob
