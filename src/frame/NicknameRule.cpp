/*
 * Judges a nickname in two steps: ToUtf16 decodes and validates the UTF-8, then Check tests the
 * units for allowed characters and length. Check returns an empty string for an accepted name,
 * otherwise a reason; a bad character is reported ahead of a bad length.
 */
#include "frame/NicknameRule.h"

namespace ob {

bool NicknameRule::ToUtf16(std::string_view s, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last plane are not characters.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by sequence length: the bytes C0 80 decode to 0, below the two-byte
        // minimum 0x80.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600 and becomes D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return true;
}

std::string NicknameRule::Check(std::string_view utf8) {
    std::u16string units;
    if (!ToUtf16(utf8, units) || units.empty()) return kBadCharacter;
    bool wide = false;
    for (char16_t u : units) {
        const bool digit = u >= '0' && u <= '9';
        const bool latin = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        // A single unit from 128 up puts the whole name under the wide limits.
        if (u >= 128) wide = true;
        else if (!digit && !latin) return kBadCharacter;
    }
    const size_t n = units.size();
    // Length counts UTF-16 units, so a character past U+FFFF counts as two.
    const bool fits = wide ? (n >= 2 && n <= 8) : (n >= 4 && n <= 16);
    return fits ? std::string() : kBadLength;
}

}  // namespace ob
