/*
 * Turns the versus game's values into event content and back. The builders at the end lay out an
 * event's elements in a fixed order, with decimal numbers as text, and the parsers read the same
 * positions, so a change to one side needs the same change on the other. A parser first checks the
 * element count, then takes the elements in turn through their text form. The first bad element
 * ends the parse with its reason in `error`; nothing is kept between calls.
 */
#include "versus/VersusEvents.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "versus/EventCode.h"

namespace ob {

const char* EventCodeName(EventCode code) {
    switch (code) {
        case EventCode::START: return "START";
        case EventCode::CYCLEREADY: return "CYCLEREADY";
        case EventCode::PATTERNSEND: return "PATTERNSEND";
        case EventCode::PATTERN: return "PATTERN";
        case EventCode::SCORE: return "SCORE";
        case EventCode::GAMEEND: return "GAMEEND";
        case EventCode::WAIT: return "WAIT";
        case EventCode::LEFT: return "LEFT";
        case EventCode::PLANETSEND: return "PLANETSEND";
        case EventCode::JOIN: return "JOIN";
    }
    // Reached when a number cast to EventCode matches no enumerator. With no default case above, a
    // compiler can still warn when a new code lacks its name.
    return "UNKNOWN";
}

namespace versus {

std::string ValueText(const RealtimeValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    // The text alternative is what remains after the two tests; a further type in the variant
    // would throw std::bad_variant_access here.
    return std::get<std::string>(value);
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Leading or trailing blanks are refused too: a number is its text and nothing else.
bool Trimmed(const std::string& text) { return !text.empty() && !IsSpace(text.front()) && !IsSpace(text.back()); }

}  // namespace

std::optional<int> ParseInt(const std::string& text) {
    // Needed for the empty text too: strtoll would consume nothing, `end` would equal the text's
    // end, and "" would pass as 0.
    if (!Trimmed(text)) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The comparison with `end` refuses "12x". errno catches what overflows long long, and the
    // limits catch what fits there but not in an int, such as "2147483648".
    if (errno != 0 || end != text.c_str() + text.size() || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<float> ParseFloat(const std::string& text) {
    if (!Trimmed(text)) return std::nullopt;
    // Only plain decimal text: no hexadecimal floats, no "inf" or "nan".
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // 3.0e38 lies just under the largest float (about 3.4e38), so the cast below cannot overflow:
    // "1e39" is a fine double but is refused.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return std::nullopt;
    return static_cast<float>(v);
}

// Takes exactly these spellings; "1", "TRUE" and " True" give nullopt.
std::optional<bool> ParseBool(const std::string& text) {
    if (text == "True" || text == "true") return true;
    if (text == "False" || text == "false") return false;
    return std::nullopt;
}

std::string DecimalText(float value) {
    char buffer[32];
    // Seven significant digits without trailing zeros: 75 gives "75", 12.345678 gives "12.34568".
    // From ten million up it switches to an exponent ("1e+07"), which is why ParseFloat has to
    // allow 'e' and '+'.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string s(buffer);
    for (char& c : s)
        if (c == ',') c = '.';  // whatever the C locale says, the wire has a point
    return s;
}

namespace {

// Must come before any indexing, as IntAt and FloatAt read c[i] unchecked. Surplus elements are
// let through.
bool Need(const RealtimeValues& content, std::size_t count, std::string& error) {
    if (content.size() >= count) return true;
    error = "expected " + std::to_string(count) + " elements, got " + std::to_string(content.size());
    return false;
}

// A text element; booleans are no number and texts are no boolean.
bool IsBool(const RealtimeValue& v) { return std::holds_alternative<bool>(v); }

// Both limits are inclusive. An int element 7 and the text "7" both give 7, while "7.0" is
// refused; `what` names the element in the reason.
std::optional<int> IntAt(const RealtimeValues& c, std::size_t i, int min, int max, const char* what,
                         std::string& error) {
    std::optional<int> v;
    if (!IsBool(c[i])) v = ParseInt(ValueText(c[i]));
    if (!v) {
        error = std::string(what) + " is not an integer: \"" + ValueText(c[i]) + "\"";
        return std::nullopt;
    }
    if (*v < min || *v > max) {
        error = std::string(what) + " out of range: " + std::to_string(*v);
        return std::nullopt;
    }
    return v;
}

// Like IntAt, but whole numbers pass as well: an int element 75 becomes 75.0.
std::optional<float> FloatAt(const RealtimeValues& c, std::size_t i, float min, float max, const char* what,
                             std::string& error) {
    std::optional<float> v;
    if (!IsBool(c[i])) v = ParseFloat(ValueText(c[i]));
    if (!v) {
        error = std::string(what) + " is not a number: \"" + ValueText(c[i]) + "\"";
        return std::nullopt;
    }
    // NaN would slip through both comparisons; ParseFloat has already refused it.
    if (*v < min || *v > max) {
        error = std::string(what) + " out of range: " + ValueText(c[i]);
        return std::nullopt;
    }
    return v;
}

}  // namespace

std::optional<int> ParseStage(const RealtimeValues& content, std::string& error) {
    if (!Need(content, 1, error)) return std::nullopt;
    return IntAt(content, 0, 1, kMaxStage, "stage", error);
}

std::optional<PatternSend> ParsePatternSend(const RealtimeValues& content, std::string& error) {
    if (!Need(content, 2, error)) return std::nullopt;
    // The subtraction is on an unsigned size and cannot wrap, since Need has ensured two elements.
    // 65 elements are a time and 64 buttons and pass; 66 are refused.
    if (content.size() - 1 > kMaxPatternLength) {
        error = "pattern of " + std::to_string(content.size() - 1) + " buttons is too long";
        return std::nullopt;
    }
    PatternSend out;
    const auto time = FloatAt(content, 0, 0, kMaxTime, "time left", error);
    if (!time) return std::nullopt;
    out.timeLeft = *time;
    out.pattern.reserve(content.size() - 1);
    for (std::size_t i = 1; i < content.size(); ++i) {
        const auto v = IntAt(content, i, 0, 1, "pattern value", error);
        // One bad value refuses the whole pattern, so a shortened one is never handed on.
        if (!v) return std::nullopt;
        out.pattern.push_back(*v);
    }
    return out;
}

std::optional<PatternPress> ParsePatternPress(const RealtimeValues& content, std::string& error) {
    if (!Need(content, 2, error)) return std::nullopt;
    // Read through its text, so a real boolean and the text "true" both count, but an int 1 does
    // not.
    const auto hit = ParseBool(ValueText(content[0]));
    if (!hit) {
        error = "hit is not a boolean: \"" + ValueText(content[0]) + "\"";
        return std::nullopt;
    }
    const auto button = IntAt(content, 1, 0, 1, "button", error);
    if (!button) return std::nullopt;
    return PatternPress{*hit, *button};
}

std::optional<RoundScore> ParseRoundScore(const RealtimeValues& content, std::string& error) {
    if (!Need(content, 2, error)) return std::nullopt;
    // Wider than the 0 to 100 that ScorePercent sends; a negative percentage is accepted and
    // counts as a failed round.
    const auto percent = FloatAt(content, 0, -1000, 1000, "percent", error);
    if (!percent) return std::nullopt;
    const auto points = IntAt(content, 1, 0, kMaxScore, "points", error);
    if (!points) return std::nullopt;
    return RoundScore{*percent, *points};
}

std::optional<GameTotals> ParseGameTotals(const RealtimeValues& content, std::string& error) {
    if (!Need(content, 3, error)) return std::nullopt;
    const auto score = IntAt(content, 0, 0, kMaxScore, "total score", error);
    if (!score) return std::nullopt;
    const auto seconds = FloatAt(content, 1, 0, kMaxSeconds, "seconds", error);
    if (!seconds) return std::nullopt;
    const auto planets = IntAt(content, 2, 0, kMaxPlanets, "planets", error);
    if (!planets) return std::nullopt;
    return GameTotals{*score, *seconds, *planets};
}

// Copies whatever elements came before checking them, so the texts may be filled in on a refusal.
// Callers must go by `complete`, which is set only after the last check.
JoinInfo ParseJoin(const RealtimeValues& content, std::string& error) {
    JoinInfo out;
    if (!content.empty()) out.nickname = ValueText(content[0]);
    if (content.size() > 1) out.character = ValueText(content[1]);
    if (!Need(content, 2, error)) return out;
    // The nickname must arrive as a text: "123" passes, the int 123 does not.
    if (!std::holds_alternative<std::string>(content[0]) || out.nickname.empty()) {
        error = "nickname is not a text";
        return out;
    }
    if (out.nickname.size() > kMaxNicknameBytes) {
        error = "nickname of " + std::to_string(out.nickname.size()) + " bytes is too long";
        return out;
    }
    // Unlike the nickname, the character may be an int or a text, so 3 and "3" read the same. The
    // reason quotes at most 16 bytes of it, which keeps an overlong text out of the log.
    if (IsBool(content[1]) || out.character.empty() || out.character.size() > kMaxCharacterBytes) {
        error = "character is not a character number: \"" + out.character.substr(0, kMaxCharacterBytes) + "\"";
        return out;
    }
    out.complete = true;
    return out;
}

float ScorePercent(bool isSuccess, bool isPerpect) {
    // Failure is tested first, so a failed round gives 0 even with isPerpect set.
    if (!isSuccess) return 0;
    return isPerpect ? 100.0f : 75.0f;
}

RealtimeValues StartContent(int stage) { return {stage}; }

// Time 2.5 with pattern {0, 1, 1} becomes {"2.5", 0, 1, 1}. An empty pattern leaves one element,
// which ParsePatternSend refuses.
RealtimeValues PatternSendContent(float timeLeft, const std::vector<int>& pattern) {
    RealtimeValues c;
    c.reserve(pattern.size() + 1);
    c.emplace_back(DecimalText(timeLeft));
    for (int v : pattern) c.emplace_back(static_cast<std::int32_t>(v));
    return c;
}

RealtimeValues PatternContent(bool hit, int button) { return {hit, button}; }

RealtimeValues ScoreContent(bool isSuccess, bool isPerpect, int points) {
    // A successful but not perfect round worth 120 points goes out as {"75", 120}.
    return {DecimalText(ScorePercent(isSuccess, isPerpect)), points};
}

RealtimeValues GameEndContent(int totalScore, float seconds, int planets) {
    return {totalScore, DecimalText(seconds), planets};
}

RealtimeValues PlanetSendContent(int stage) { return {stage}; }

RealtimeValues JoinContent(const std::string& nickname, const std::string& character) { return {nickname, character}; }

// Breaks 3 to 2 give 1 even with points 100 to 900; at 3 to 3 the same points give -1. Swapping
// the sides flips the sign, so two peers holding the same totals agree.
int CompareResult(int playerBreaks, int playerScore, int otherBreaks, int otherScore) {
    if (playerBreaks == otherBreaks) return playerScore == otherScore ? 0 : (playerScore > otherScore ? 1 : -1);
    return playerBreaks > otherBreaks ? 1 : -1;
}

}  // namespace versus
}  // namespace ob
