/*
 * Turns numbers, times and colours into interface text, copies template objects and writes
 * development logs, keeping no state between calls. FloatToDigitString picks between two helpers,
 * FixedDigits for a set number of decimals and General for the shortest form. The SecToFullTime
 * overloads all end in the one taking whole seconds, and the log templates pass through Format
 * before reaching the plain log functions.
 */
#include "frame/Function.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

namespace ob {
namespace {

// Rounds the decimal digits of `value` (first cut to 7 significant digits, as a float's text is)
// to `decimals` places, half away from zero.
std::string FixedDigits(double value, int decimals) {
    // Rounds printed digits instead of doing arithmetic, so binary error past the seventh digit
    // cannot sway the result: 2.345 at two decimals gives the digits 2345000, the 5 rounds up, and
    // 2.35 comes out.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.6e", value);  // d.dddddde±x: 7 significant digits
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string digits;
    digits += p[0];
    for (int i = 2; i < 8; ++i) digits += p[i];
    // The mantissa and its "e" take nine characters, so the signed exponent starts at p + 9.
    const int exponent = std::atoi(p + 9);
    // The digits stand for 0.d1d2... × 10^(exponent + 1).
    int pointPos = exponent + 1;  // digits before the decimal point
    // Values below 0.1 need their leading zeros: 0.00123 has pointPos -2 and becomes 001230000
    // with the point in front.
    if (pointPos < 0) {
        digits.insert(0, static_cast<size_t>(-pointPos), '0');
        pointPos = 0;
    }
    const int keep = pointPos + decimals;
    // The digit at index `keep` decides the rounding, so it has to exist: 12345678 at two decimals
    // pads 1234568 to eleven digits.
    if (static_cast<int>(digits.size()) < keep + 1) digits.append(static_cast<size_t>(keep + 1 - digits.size()), '0');
    const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front: 9.96 at one decimal turns 99 into 00, then into 100 with
        // two integer digits, giving 10.0.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    std::string intPart = digits.substr(0, static_cast<size_t>(pointPos));
    std::string fracPart = digits.substr(static_cast<size_t>(pointPos));
    // Drop leading zeros of the integer part but keep one.
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    // A result of zero loses its minus sign: -0.04 at one decimal gives 0.0.
    bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !allZero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

// General format: up to `precision` significant digits, scientific only for extreme exponents.
std::string General(double value, int precision) {
    char buf[64];
    // %g also drops trailing zeros, so 2.0 prints as 2.
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    std::string s = buf;
    // The exponent is written "E+07", as the interface has always shown it.
    if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
    return s;
}

}  // namespace

std::string Function::FloatToDigitString(float value, int count) {
    if (count <= 0) return General(static_cast<double>(value), 7);
    // Infinity and NaN have no digits for FixedDigits to take apart.
    if (!std::isfinite(value)) return General(static_cast<double>(value), 7);
    return FixedDigits(static_cast<double>(value), count);
}

std::string Function::GetCharNumber(long long value) {
    double q;
    const char* suffix;
    // M and G take over at a tenth of their unit: 100,000 is 0.1M, not 100K. Values under 1000,
    // negatives included, are printed whole.
    if (value > 99'999'999LL) {
        q = static_cast<double>(value) / 1e11 * 100;
        suffix = "G";
    } else if (value > 99'999LL) {
        q = static_cast<double>(value) / 1e8 * 100;
        suffix = "M";
    } else if (value < 1000) {
        return std::to_string(value);
    } else {
        q = static_cast<double>(value) / 1e5 * 100;
        suffix = "K";
    }
    // Fifteen digits hide the binary error of the division, which the cut below could otherwise
    // turn into a lower tenth.
    std::string text = General(q, 15);
    const size_t point = text.find('.');
    // Cuts instead of rounding: 99,999 gives 99.999 and shows as 99.9K. 2,000 gives 2, has no
    // point and stays 2K.
    if (point == 1 || point == 2) text.resize(std::min(text.size(), point + 2));
    return text + suffix;
}

std::string Function::ColorToHex(const Color& c) {
    // Clamping keeps each channel to two digits; 0.5 gives 127.5, rounds to 128 and prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

std::string Function::GetColorRichText(std::string_view str, const Color& color) {
    return GetColorRichText(str, ColorToHex(color));
}

std::string Function::GetColorRichText(std::string_view str, std::string_view colorHex) {
    std::string out = "<color=#";
    out += colorHex;
    out += ">";
    out += str;
    out += "</color>";
    return out;
}

FullTime Function::SecToFullTime(long long sec) {
    if (sec < 60) return {0, 0, static_cast<int>(sec)};
    // 3725 gives 1 hour, 2 minutes and 5 seconds; hours are not wrapped into days.
    return {static_cast<int>(sec / 3600), static_cast<int>((sec % 3600) / 60), static_cast<int>(sec % 60)};
}

FullTime Function::SecToFullTime(std::string_view sec) {
    long long v = 0;
    const char* begin = sec.data();
    const char* end = sec.data() + sec.size();
    while (begin < end && *begin == ' ') ++begin;
    // from_chars accepts no leading plus sign, so it is skipped here.
    if (begin < end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    while (ptr < end && *ptr == ' ') ++ptr;
    // Empty text, trailing characters and overflow all end here and yield a zero time.
    if (ec != std::errc() || ptr != end) {
        ob::Log::Error("SecToFullTime: not an integer: '" + std::string(sec) + "'");
        return {};
    }
    return SecToFullTime(v);
}

FullTime Function::SecToFullTime(const TimeSpan& span) {
    return SecToFullTime(static_cast<long long>(span.TotalSeconds()));
}

GameObject* Function::CreateCopiedObject(std::string name, const GameObject& origin, GameObject* parent,
                                         bool /*isWorldStay*/, bool isResetTransform) {
    GameObject* copy = GameObject::Instantiate(origin, parent);
    Transform& t = copy->transform();
    // Scale is written only in the reset case; the other two leave what Instantiate gave.
    if (!parent) {
        t.localPosition = Vec3::Zero();
        t.localEulerAngles = Vec3::Zero();
    } else if (isResetTransform) {
        t.localPosition = Vec3::Zero();
        t.localEulerAngles = Vec3::Zero();
        t.localScale = Vec3::One();
    } else {
        t.localPosition = origin.transform().localPosition;
        t.localEulerAngles = origin.transform().localEulerAngles;
    }
    copy->name = std::move(name);
    return copy;
}

Vec2 Function::MousePositionToCanvasSpace(const Canvas& canvas, Vec2 mousePos) {
    return canvas.transform().InverseTransformPoint(Vec3(mousePos)).xy();
}

std::string Function::Format(std::string_view format, std::initializer_list<std::string> args) {
    std::string out;
    const std::string* list = args.begin();
    const size_t n = args.size();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                size_t index = 0;
                auto [ptr, ec] = std::from_chars(format.data() + i + 1, format.data() + close, index);
                // Anything but a plain index within range stays as written: with the single
                // argument "a", "{0}/{5}" gives "a/{5}".
                if (ec == std::errc() && ptr == format.data() + close && index < n) {
                    out += list[index];
                    // Continues after the placeholder, so braces inside an inserted argument are
                    // not read again.
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

#ifdef OB_RELEASE
void Function::Log(std::string_view) {}
void Function::LogWarning(std::string_view) {}
void Function::LogError(std::string_view) {}
#else
void Function::Log(std::string_view content) { ob::Log::Debug(content, "dev"); }
void Function::LogWarning(std::string_view content) { ob::Log::Debug(content, "dev-warn"); }
void Function::LogError(std::string_view content) { ob::Log::Debug(content, "dev-error"); }
#endif

}  // namespace ob
