/*
 * Tells which primitive codes may type a member or an array element, how many bytes a value takes,
 * and what to call it in error messages. Also packs a date and its kind into one 64-bit value and
 * unpacks it again; the two conversions must agree on the bit layout and on the kind numbers.
 */
#include "data/nrbf/Types.h"

namespace ob::nrbf {

// Code 4 has no enumerator, and 17 (Null) and 18 (String) lie past the range, so none of them
// passes.
bool IsValuePrimitive(uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

int PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        // The writer handles Char and Decimal itself and takes a 0 for another type as a refusal,
        // so a new fixed-size type needs a case above.
        default: return 0;
    }
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
        default: return "?";
    }
}

Primitive Primitive::DateTime(const ob::DateTime& d) {
    // Clearing the top two bits keeps a negative tick count from spilling into the kind.
    const uint64_t ticks = static_cast<uint64_t>(d.Ticks()) & 0x3FFF'FFFF'FFFF'FFFFULL;
    return Make(PrimitiveType::DateTime, ticks | (static_cast<uint64_t>(d.Kind()) << 62));
}

// Kinds 2 and 3 both come out as Local, so the difference is lost here; only `bits` still holds
// it.
ob::DateTime Primitive::AsDateTime() const {
    const int64_t ticks = static_cast<int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFULL);
    const unsigned kind = static_cast<unsigned>(bits >> 62);
    // Kind 3 is the runtime's "local, ambiguous in daylight saving": still local time.
    const DateTimeKind k = kind == 0 ? DateTimeKind::Unspecified : kind == 1 ? DateTimeKind::Utc : DateTimeKind::Local;
    return ob::DateTime(ticks, k);
}

}  // namespace ob::nrbf
