// UTF-8 decoding for text drawing and input: malformed bytes decode to U+FFFD one byte at a time,
// so bad text never stops a line from drawing.
#pragma once

#include <string>
#include <string_view>

namespace ob {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    // The code point at `pos`; advances `pos` past it. At the end returns 0 and leaves `pos`.
    static char32_t Next(std::string_view text, size_t& pos);
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t codePoint);
    static size_t Length(std::string_view text);  // code points
};

}  // namespace ob
