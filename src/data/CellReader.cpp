/*
 * Converts the cells of a row to numbers with strict parsers. The member readers fetch text
 * through Cell, which throws when the column is absent, and pass it to ParseInt or ParseDecimal.
 * These return no value for text they reject, and each reader decides whether that is an error or
 * a default.
 */
#include "data/CellReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ob {

const std::string& CellReader::Cell(const std::string& column) const {
    const std::string* cell = _find(column);
    if (!cell) throw TableError("", "", column, "missing column");
    return *cell;
}

std::optional<int32_t> CellReader::ParseInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    // At most one sign is taken; in "+-5" the minus then fails the digit test.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // Lets 2147483648 through, one above the largest int32_t, because -2147483648 needs it;
        // the range check after the sign rejects the positive one. Stopping here also keeps a long
        // run of digits from overflowing value.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<float> CellReader::ParseDecimal(const std::string& text) {
    // Checked by hand so that neither the locale nor strtod's extras (hex, inf, nan) get in.
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." does not.
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over, even a trailing space, rejects the text.
    if (i != n) return std::nullopt;
    // Whole and fractional parts are combined in double and rounded once to float.
    double mantissa = 0;
    // Weight of the current fractional digit. "2.25" builds 2, then adds 2 * 0.1 and 5 * 0.01.
    double scale = 1;
    bool fraction = false;
    int exponent = 0;
    bool negative = false;
    size_t j = 0;
    // Reading the first character needs no length check, as at least one digit was found above.
    if (text[j] == '+' || text[j] == '-') negative = text[j++] == '-';
    for (; j < n; ++j) {
        const char c = text[j];
        if (c == '.') {
            fraction = true;
        } else if (c == 'e' || c == 'E') {
            exponent = std::atoi(text.c_str() + j + 1);
            break;
        } else if (fraction) {
            scale /= 10;
            mantissa += (c - '0') * scale;
        } else {
            mantissa = mantissa * 10 + (c - '0');
        }
    }
    // "-1.5e2" arrives as 1.5 and 2, becomes 150 and then -150.
    double value = mantissa * std::pow(10.0, exponent);
    if (negative) value = -value;
    // Must come before the cast, since converting a double outside the range of float is
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

int32_t CellReader::Int(const std::string& column) const {
    const std::string& cell = Cell(column);
    auto value = ParseInt(cell);
    if (!value) throw TableError("", "", column, "not a whole number: \"" + cell + "\"");
    return *value;
}

// Text outside the int32_t range also gives 0, but a missing column still throws, because Cell
// runs first.
int32_t CellReader::LenientInt(const std::string& column) const { return ParseInt(Cell(column)).value_or(0); }

int32_t CellReader::IntOrEmpty(const std::string& column, int32_t whenEmpty) const {
    // A cell holding just a space is not empty and fails in Int.
    if (Cell(column).empty()) return whenEmpty;
    return Int(column);
}

float CellReader::Decimal(const std::string& column) const {
    const std::string& cell = Cell(column);
    auto value = ParseDecimal(cell);
    if (!value) throw TableError("", "", column, "not a decimal number: \"" + cell + "\"");
    return *value;
}

}  // namespace ob
