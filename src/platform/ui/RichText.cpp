/*
 * Turns interface markup into styled runs of text in two stages. Tokenize cuts the string into
 * text and recognised tags and marks the tags that pair up; Parse then walks the tokens with a
 * stack of open styles and emits spans. A tag that is not recognised or not paired goes through as
 * text with its source characters intact. Tokens are views into the caller's string, which must
 * stay alive until Parse has copied the text into its spans.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace ob {
namespace {

enum class TagKind { Color, Bold, Italic, Size };

struct Token {
    enum class Type { Text, Open, Close } type = Type::Text;
    TagKind kind = TagKind::Bold;
    std::string_view raw;  // the source characters
    Color color;
    float size = 0;
    // Set by Tokenize on both halves of a matched pair; while it is false, Parse outputs the tag's
    // raw characters.
    bool paired = false;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower needs a value that fits an unsigned char, and UTF-8 bytes above
    // 127 are negative where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Needs two characters, so a lone quote is not taken as both ends. A missing or different
    // closing quote leaves the value unchanged, and the colour or size parse then rejects it.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads a tag starting at `s[0] == '<'`; true with `tok` filled when it is one we know.
bool ReadTag(std::string_view s, Token& tok) {
    const size_t close = s.find('>');
    if (close == std::string_view::npos) return false;
    const std::string_view inner = s.substr(1, close - 1);
    // A second '<' before the '>' makes this one plain text: in "1 < 2 <b>" the first '<' is
    // refused and the scan goes on to find the real tag.
    if (inner.empty() || inner.find('<') != std::string_view::npos) return false;
    tok.raw = s.substr(0, close + 1);
    if (inner.front() == '/') {
        const std::string name = Lower(inner.substr(1));
        tok.type = Token::Type::Close;
        if (name == "color") tok.kind = TagKind::Color;
        else if (name == "b") tok.kind = TagKind::Bold;
        else if (name == "i") tok.kind = TagKind::Italic;
        else if (name == "size") tok.kind = TagKind::Size;
        else return false;
        return true;
    }
    tok.type = Token::Type::Open;
    const size_t eq = inner.find('=');
    const std::string name = Lower(inner.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(inner.substr(eq + 1));
    if (name == "b" && eq == std::string_view::npos) tok.kind = TagKind::Bold;
    else if (name == "i" && eq == std::string_view::npos) tok.kind = TagKind::Italic;
    else if (name == "color" && eq != std::string_view::npos) {
        tok.kind = TagKind::Color;
        if (!RichText::ParseColor(value, tok.color)) return false;
    } else if (name == "size" && eq != std::string_view::npos) {
        tok.kind = TagKind::Size;
        // strtod needs a terminated string, which a view does not promise, hence the copy. The
        // number must fill the whole value, so "12px" is refused, and !(v > 0) turns away NaN
        // along with zero and negatives.
        const std::string num(value);
        char* end = nullptr;
        const double v = std::strtod(num.c_str(), &end);
        if (num.empty() || end != num.c_str() + num.size() || !(v > 0)) return false;
        tok.size = static_cast<float>(v);
    } else {
        return false;
    }
    return true;
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    // Characters before textStart are already in tokens; those from textStart up to i are text
    // still waiting to be flushed.
    size_t textStart = 0, i = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart)
            tokens.push_back(Token{Token::Type::Text, TagKind::Bold, s.substr(textStart, end - textStart)});
    };
    while (i < s.size()) {
        if (s[i] == '<') {
            Token tok;
            if (ReadTag(s.substr(i), tok)) {
                flushText(i);
                tokens.push_back(tok);
                i += tok.raw.size();
                textStart = i;
                continue;
            }
        }
        ++i;
    }
    flushText(s.size());
    // Pair opening and closing tags like brackets; a closing tag that does not close the
    // innermost open tag of its kind stays text, and so do opening tags left open at the end.
    std::vector<size_t> open;
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.type == Token::Type::Open) {
            open.push_back(k);
        } else if (t.type == Token::Type::Close) {
            // Only the last waiting tag is compared, so marked pairs are properly nested and Parse
            // can pop its stack without checking kinds.
            if (!open.empty() && tokens[open.back()].kind == t.kind) {
                tokens[open.back()].paired = true;
                t.paired = true;
                open.pop_back();
            }
        }
    }
    return tokens;
}

}  // namespace

bool RichText::ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        const std::string_view h = v.substr(1);
        // Digits are checked up front, so byte and nib below never compute with HexDigit's -1.
        for (char c : h)
            if (HexDigit(c) < 0) return false;
        auto byte = [&](size_t i) { return static_cast<uint8_t>(HexDigit(h[i]) * 16 + HexDigit(h[i + 1])); };
        // Two digits per channel: "80" gives 8 * 16 + 0 = 128. Without an alpha pair the colour is
        // opaque.
        if (h.size() == 6 || h.size() == 8) {
            out = Color::FromBytes(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 255);
            return true;
        }
        if (h.size() == 3 || h.size() == 4) {
            // A single digit counts as itself doubled: 8 * 17 = 136, which is 0x88, and F gives
            // 255. A fourth digit is alpha.
            auto nib = [&](size_t i) { return static_cast<uint8_t>(HexDigit(h[i]) * 17); };
            out = Color::FromBytes(nib(0), nib(1), nib(2), h.size() == 4 ? nib(3) : 255);
            return true;
        }
        return false;
    }
    struct Named {
        const char* name;
        uint8_t r, g, b;
    };
    static constexpr Named kNames[] = {
        {"black", 0, 0, 0},        {"white", 255, 255, 255}, {"red", 255, 0, 0},      {"green", 0, 128, 0},
        {"lime", 0, 255, 0},       {"blue", 0, 0, 255},      {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255},
        {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255}, {"grey", 128, 128, 128}, {"gray", 128, 128, 128},
        {"orange", 255, 165, 0},   {"purple", 128, 0, 128},  {"brown", 165, 42, 42},  {"navy", 0, 0, 128},
        {"silver", 192, 192, 192}, {"teal", 0, 128, 128},    {"maroon", 128, 0, 0},   {"olive", 128, 128, 0},
    };
    const std::string name = Lower(v);
    for (const Named& n : kNames) {
        if (name == n.name) {
            out = Color::FromBytes(n.r, n.g, n.b);
            return true;
        }
    }
    return false;
}

std::vector<RichTextSpan> RichText::Parse(std::string_view markup) {
    const std::vector<Token> tokens = Tokenize(markup);
    std::vector<RichTextSpan> spans;
    struct Style {
        TagKind kind;
        Color color;
        float size;
    };
    std::vector<Style> stack;
    auto current = [&]() {
        RichTextSpan s;
        // Runs from the outermost style to the innermost, so a nested colour or size overwrites
        // the outer one while bold and italic add up.
        for (const Style& st : stack) {
            switch (st.kind) {
                case TagKind::Color:
                    s.hasColor = true;
                    s.color = st.color;
                    break;
                case TagKind::Bold: s.bold = true; break;
                case TagKind::Italic: s.italic = true; break;
                case TagKind::Size: s.size = st.size; break;
            }
        }
        return s;
    };
    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        RichTextSpan s = current();
        if (!spans.empty()) {
            RichTextSpan& last = spans.back();
            // Colours are compared only when both spans have one. Merging also rejoins text split
            // by an unpaired tag: "a", "</b>" and "c" come back as one span.
            if (last.hasColor == s.hasColor && (!s.hasColor || last.color == s.color) && last.bold == s.bold &&
                last.italic == s.italic && last.size == s.size) {
                last.text.append(text);
                return;
            }
        }
        s.text.assign(text);
        spans.push_back(std::move(s));
    };
    for (const Token& t : tokens) {
        if (t.type == Token::Type::Text || !t.paired) {
            append(t.raw);
        } else if (t.type == Token::Type::Open) {
            stack.push_back(Style{t.kind, t.color, t.size});
        } else if (!stack.empty()) {
            stack.pop_back();
        }
    }
    return spans;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    // Going through Parse drops exactly the tags that Parse honours and keeps the others as
    // visible text.
    for (const RichTextSpan& s : Parse(markup)) out += s.text;
    return out;
}

}  // namespace ob
