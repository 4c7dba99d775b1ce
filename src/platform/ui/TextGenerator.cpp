/*
 * Breaks rich text into lines and places its glyphs and caret stops. Build flattens the spans into
 * one character list, measures each character and cuts the list into lines; Generate runs it once
 * per best-fit trial and once more for the final size, then walks the lines from top to bottom.
 * Lines, caret stops and the character list share the same indices. DefaultFonts supplies the
 * faces and shares them between texts through a cache.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/Utf8.h"
#include "platform/ui/RichText.h"

namespace ob {
namespace {

struct Char {
    char32_t cp;
    int span;
    FontPtr font;
    float scale;    // local units per font pixel
    float advance;  // local units, kerning with the previous character included
};

// For "ab cd" broken after the space, the first line has begin 0, end 2 and next 3.
struct Line {
    size_t begin, end;  // characters [begin, end), trailing spaces and the break excluded
    size_t next;        // where the next line starts
    float width;
    float ascent, descent, height;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Pass {
    std::vector<Char> chars;
    std::vector<Line> lines;
    float height = 0, width = 0;
};

// Lays out the spans at base size `size`, without regard to truncation or alignment. A span with
// its own size keeps it, so best fit does not scale that span.
Pass Build(const std::vector<RichTextSpan>& spans, const TextSettings& st, float size, const Rect& rect,
           const FontSource& fonts, bool wrap) {
    Pass p;
    FontPtr baseFont;
    const int basePx = std::max(1, static_cast<int>(std::lround(size * st.pixelScale)));
    baseFont = fonts ? fonts(basePx, false) : nullptr;
    for (size_t si = 0; si < spans.size(); ++si) {
        const RichTextSpan& s = spans[si];
        const float sz = s.size > 0 ? s.size : size;
        const int px = std::max(1, static_cast<int>(std::lround(sz * st.pixelScale)));
        FontPtr f = fonts ? fonts(px, s.bold) : nullptr;
        // Undoes the rounding to whole pixels: size 14 at pixelScale 1.3 asks for 18 pixels, and
        // scale 14/18 brings the widths back to size 14. It divides by the face's real size
        // because the best-fit source returns a face of another size than asked.
        const float scale = f ? sz / static_cast<float>(f->pixelSize()) : 1;
        size_t pos = 0;
        while (pos < s.text.size()) {
            const char32_t cp = Utf8::Next(s.text, pos);
            // Dropping "\r" makes "\r\n" a single break, and it gets no caret stop.
            if (cp == '\r') continue;
            p.chars.push_back(Char{cp, static_cast<int>(si), f, scale, 0});
        }
    }
    for (size_t i = 0; i < p.chars.size(); ++i) {
        Char& c = p.chars[i];
        if (c.cp == '\n' || !c.font) continue;
        float adv = c.font->GetGlyph(c.cp).advance;
        // Kerning pairs need both characters in the same face and on the same side of a line
        // break.
        if (i > 0 && p.chars[i - 1].font == c.font && p.chars[i - 1].cp != '\n')
            adv += c.font->Kerning(p.chars[i - 1].cp, c.cp);
        c.advance = adv * c.scale;
    }

    const float maxWidth = rect.width;
    auto metrics = [&](Line& l) {
        l.ascent = l.descent = l.height = 0;
        bool any = false;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Char& c = p.chars[i];
            if (!c.font) continue;
            any = true;
            l.ascent = std::max(l.ascent, c.font->ascent() * c.scale);
            l.descent = std::max(l.descent, c.font->descent() * c.scale);
            l.height = std::max(l.height, c.font->lineHeight() * c.scale);
        }
        // A blank line has no characters to measure, so it takes the base font's height instead of
        // collapsing to zero.
        if (!any && baseFont) {
            const float k = size / static_cast<float>(baseFont->pixelSize());
            l.ascent = baseFont->ascent() * k;
            l.descent = baseFont->descent() * k;
            l.height = baseFont->lineHeight() * k;
        }
    };
    // Trailing spaces are cut before measuring, so they do not shift centred or right-aligned
    // lines.
    auto finish = [&](size_t begin, size_t end, size_t next) {
        size_t e = end;
        while (e > begin && IsSpace(p.chars[e - 1].cp)) --e;
        Line l{begin, e, next, 0, 0, 0, 0};
        for (size_t i = begin; i < e; ++i) l.width += p.chars[i].advance;
        metrics(l);
        p.lines.push_back(l);
    };

    // lastBreak is the index just after the latest space on this line; when equal to lineStart,
    // there is no place to break at a word.
    size_t lineStart = 0, lastBreak = 0;
    float width = 0;
    size_t i = 0;
    while (i < p.chars.size()) {
        const Char& c = p.chars[i];
        if (c.cp == '\n') {
            finish(lineStart, i, i + 1);
            lineStart = lastBreak = i + 1;
            width = 0;
            ++i;
            continue;
        }
        // Spaces may hang past the edge and do not cause a wrap. Requiring i > lineStart leaves at
        // least one character on each line, so the loop advances even in a rectangle of zero
        // width. The 0.01 absorbs float rounding.
        if (wrap && !IsSpace(c.cp) && width + c.advance > maxWidth + 0.01f && i > lineStart) {
            if (lastBreak > lineStart) {
                finish(lineStart, lastBreak, lastBreak);
                // Goes back to measure the word again on its new line. In "aa bbb" at 10 units per
                // character and width 50, the last "b" would reach 60, so the line ends after "aa"
                // and i returns to 3.
                i = lastBreak;
            } else {
                finish(lineStart, i, i);
            }
            lineStart = lastBreak = i;
            width = 0;
            continue;
        }
        width += c.advance;
        if (IsSpace(c.cp)) lastBreak = i + 1;
        ++i;
    }
    // Runs for empty text and after a final "\n" too, so there is at least one line for the caret
    // to stand on.
    finish(lineStart, p.chars.size(), p.chars.size());
    for (const Line& l : p.lines) {
        p.height += l.height * st.lineSpacing;
        p.width = std::max(p.width, l.width);
    }
    return p;
}

}  // namespace

TextLayout TextGenerator::Generate(const std::vector<RichTextSpan>& spans, const TextSettings& st, const Rect& rect,
                                   const FontSource& fonts) {
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    float size = st.fontSize;
    Pass p;
    if (st.bestFit) {
        // The largest whole size in range whose wrapped lines fit the rectangle.
        int lo = static_cast<int>(std::ceil(st.bestFitMin)), hi = static_cast<int>(std::floor(st.bestFitMax));
        // A range holding no whole number, such as 10.2 to 10.8, still tries one size, here 11.
        if (hi < lo) hi = lo;
        // Stays at the smallest size if no trial fits.
        int best = lo;
        // Trials measure with one face scaled to each size, so fitting makes no face per size.
        const int measurePx = std::max(1, static_cast<int>(std::lround(static_cast<float>(hi) * st.pixelScale)));
        // Ignores the size asked for; Build's scale makes up the difference.
        const FontSource measure = [&](int, bool bold) { return fonts ? fonts(measurePx, bold) : nullptr; };
        while (lo <= hi) {
            // From 10 to 40 the first trial is 25; if it fits, the next is 33, otherwise 17.
            const int mid = (lo + hi) / 2;
            Pass trial = Build(spans, st, static_cast<float>(mid), rect, measure, wrap);
            if (trial.height <= rect.height + 0.01f && trial.width <= rect.width + 0.01f) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    p = Build(spans, st, size, rect, fonts, wrap);

    TextLayout out;
    out.usedFontSize = size;
    size_t keep = p.lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        keep = 0;
        for (const Line& l : p.lines) {
            // Stops at the first line that does not fit: height 50 keeps two lines of 20, and a
            // height below the first line keeps none.
            if (h + l.height * st.lineSpacing > rect.height + 0.01f) break;
            h += l.height * st.lineSpacing;
            ++keep;
        }
    }
    float total = 0;
    // Sums the kept lines only, so vertical alignment goes by what is drawn.
    for (size_t li = 0; li < keep; ++li) total += p.lines[li].height * st.lineSpacing;
    const int a = static_cast<int>(st.alignment);
    // The anchors are declared row by row, so their order matters: MiddleRight is 5, giving column
    // 2 and row 1.
    const int column = a % 3, row = a / 3;
    const float top = rect.y + rect.height;
    // y is the top edge of the next line, with y pointing up. Middle alignment of 40 units in a
    // height of 100 starts 30 below the top.
    float y = row == 0 ? top : row == 1 ? top - (rect.height - total) * 0.5f : rect.y + total;

    out.carets.assign(p.chars.size() + 1, CaretStop{});
    CaretStop lastStop{{rect.x, top}, 0, 0};
    // Visits truncated lines as well, because their characters still need caret stops.
    for (size_t li = 0; li < p.lines.size(); ++li) {
        const Line& l = p.lines[li];
        const float baseline = y - l.ascent;
        const float x0 = column == 0   ? rect.x
                         : column == 1 ? rect.x + (rect.width - l.width) * 0.5f
                                       : rect.x + rect.width - l.width;
        float x = x0;
        // Runs up to the next line's start, so trimmed spaces and the break get stops too; they
        // all sit at the line's end, where x no longer advances.
        const size_t stop = li + 1 < p.lines.size() ? p.lines[li + 1].begin : p.chars.size();
        for (size_t i = l.begin; i < stop && i < p.chars.size(); ++i) {
            out.carets[i] = CaretStop{{x, baseline}, l.ascent, l.descent};
            const Char& c = p.chars[i];
            if (li < keep && i < l.end && c.font && c.cp != '\n') {
                out.glyphs.push_back(
                    LaidGlyph{c.font, c.cp, {x, baseline}, c.scale, c.span, spans[static_cast<size_t>(c.span)].italic});
            }
            if (i < l.end) x += c.advance;
        }
        lastStop = CaretStop{{x, baseline}, l.ascent, l.descent};
        if (li < keep) out.visibleCharacters = static_cast<int>(stop);
        y -= l.height * st.lineSpacing;
    }
    out.carets[p.chars.size()] = lastStop;
    out.lineCount = static_cast<int>(keep);
    // The width covers all lines, truncated ones included, while the height covers the kept ones.
    out.width = p.width;
    out.height = total;
    return out;
}

FontSource TextGenerator::DefaultFonts(const std::string& fontPath) {
    // Captures the path by copy, so the source may outlive the argument. The statics inside are
    // shared by all sources made here.
    return [fontPath](int px, bool bold) -> FontPtr {
        // Weak entries: the texts that use a face keep it; none outlives the font system's shutdown.
        static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> cache;
        std::string file = fontPath;
        if (bold && file.empty()) {
            // Looked up once; if no bold file is found, the empty result is remembered and bold
            // text uses the default face.
            static std::string boldFile = [] {
                auto regular = Font::FindDefaultFontFile();
                if (!regular) return std::string();
                auto candidate = regular->parent_path() / "NanumGothicBold.ttf";
                std::error_code ec;
                return std::filesystem::is_regular_file(candidate, ec) ? candidate.string() : std::string();
            }();
            file = boldFile;
        }
        if (file.empty()) return Font::GetDefault(px);
        const auto key = std::make_pair(file, px);
        if (auto it = cache.find(key); it != cache.end())
            if (FontPtr alive = it->second.lock()) return alive;
        std::string error;
        FontPtr f = Font::Load(file, px, &error);
        if (!f) {
            Log::Error("text: cannot load font " + file + ": " + error);
            f = Font::GetDefault(px);
        }
        // After a failed load the default face is stored under this key, so the error is not
        // logged again while that face is alive.
        cache[key] = f;
        return f;
    };
}

}  // namespace ob
