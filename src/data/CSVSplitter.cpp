/*
 * Cuts table text into views without copying: text into lines, a line into cells, and a cell down
 * to its trimmed core. The two line splitters share one scan and differ only in the flag they
 * pass, which decides whether LF CR is one line end and whether an empty last line is kept. The
 * views are valid only as long as the caller's text.
 */
#include "data/CSVSplitter.h"

#include <cstddef>

namespace ob {

void CSVSplitter::SplitCells(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    // Counting all quotes first lets one forward pass know how many remain. In a,"b,c" the first
    // comma has two quotes after it and splits; the second has one and stays in its cell.
    std::size_t quotesAfter = 0;
    for (char c : line)
        if (c == '"') ++quotesAfter;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            --quotesAfter;
        } else if (c == ',' && (quotesAfter & 1U) == 0) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so "a," gives two cells.
    out.push_back(line.substr(start));
}

std::vector<std::string_view> CSVSplitter::SplitCells(std::string_view line) {
    std::vector<std::string_view> out;
    SplitCells(line, out);
    return out;
}

namespace {
// Lines of `text`. A resource text also takes LF CR as one line end and always ends with a line
// (an empty one after a final line end); a file ends with its last non-empty line.
std::vector<std::string_view> SplitAtLineEnds(std::string_view text, bool resource) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // A pair must be consumed as one line end, or an extra empty line would appear between its
        // two characters.
        std::size_t len = 1;
        if (i + 1 < text.size()) {
            const char n = text[i + 1];
            if ((c == '\r' && n == '\n') || (resource && c == '\n' && n == '\r')) len = 2;
        }
        out.push_back(text.substr(start, i - start));
        i += len;
        start = i;
    }
    // For "a" followed by LF, a resource gives "a" and an empty line, a file just "a".
    if (resource || start < text.size()) out.push_back(text.substr(start));
    return out;
}
}  // namespace

std::vector<std::string_view> CSVSplitter::SplitLines(std::string_view text) { return SplitAtLineEnds(text, true); }

std::vector<std::string_view> CSVSplitter::SplitFileLines(std::string_view text) {
    return SplitAtLineEnds(text, false);
}

namespace {
// Length of the white-space character that starts at `p`, or 0.
std::size_t SpaceAt(std::string_view s, std::size_t p) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[p + k]); };
    // The caller must pass p below s.size(), since the first byte is read unchecked; the longer
    // forms are tested only when enough bytes are left.
    const std::size_t left = s.size() - p;
    const unsigned char c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && left >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (left >= 3) {
        if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
        if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF) && b(2) >= 0x80)
            return 3;                                             // U+2000-200A, 2028, 2029, 202F
        if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
        if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    }
    return 0;
}

// Length of the white-space character that ends just before `end`, or 0.
std::size_t SpaceBefore(std::string_view s, std::size_t end) {
    // Tries each length backwards and accepts one only if the character found there ends exactly
    // at `end`. For the bytes C2 A0, length 1 fails on A0 alone and length 2 matches.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (SpaceAt(s, end - len) == len) return len;
    return 0;
}
}  // namespace

std::string_view CSVSplitter::Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = SpaceAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t n = SpaceBefore(text, end);
        // The second test keeps `end` from passing below `begin`, where the subtraction for the
        // result would wrap.
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

std::string_view CSVSplitter::StripBom(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        return text.substr(3);
    return text;
}

}  // namespace ob
