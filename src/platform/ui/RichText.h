// RichText: the markup of interface texts: <color=#RRGGBB> or <color=#RRGGBBAA> (or a colour
// name) ... </color>, <b>, <i> and <size=N>, nested. A tag counts only with its matching closing
// tag; an unmatched or malformed tag is shown as plain text, so a cut-off string never hides its
// rest. Text is UTF-8 and passes through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ob {

struct RichTextSpan {
    std::string text;
    bool hasColor = false;
    Color color;  // the innermost colour tag's colour when hasColor
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the text's own size
    bool operator==(const RichTextSpan&) const = default;
};

class RichText {
public:
    // Spans in order; adjacent spans with equal style are merged.
    static std::vector<RichTextSpan> Parse(std::string_view markup);
    // The text without the tags that count.
    static std::string Strip(std::string_view markup);
    // "#RGB", "#RRGGBB", "#RRGGBBAA" (any case) or a colour name; false when not a colour.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace ob
