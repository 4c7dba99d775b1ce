// The vocabulary of MS-NRBF, the binary object format of the game's save files: record types,
// member type kinds, primitive types, array shapes, and the primitive value that the reader and
// writer exchange. Values are little-endian on the wire.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/DateTime.h"

namespace ob::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// A primitive type that may stand as a member's or an array's value type.
bool IsValuePrimitive(uint8_t code);
// Bytes on the wire; 0 for the variable-length ones (Char, Decimal).
int PrimitiveSize(PrimitiveType type);
const char* PrimitiveName(PrimitiveType type);

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

inline bool HasLowerBounds(ArrayShape s) {
    return s == ArrayShape::SingleOffset || s == ArrayShape::JaggedOffset || s == ArrayShape::RectangularOffset;
}

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::string library;                            // Class: the library's full name

    static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(lib)};
    }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }

    bool operator==(const MemberType&) const = default;
};

// One primitive value. Fixed-size values keep their raw little-endian bits; Char keeps its code
// point; Decimal keeps the text the format stores.
struct Primitive {
    PrimitiveType type = PrimitiveType::None;
    uint64_t bits = 0;
    std::string text;

    static Primitive Make(PrimitiveType t, uint64_t b) { return {t, b, {}}; }
    static Primitive Boolean(bool v) { return Make(PrimitiveType::Boolean, v ? 1 : 0); }
    static Primitive Byte(uint8_t v) { return Make(PrimitiveType::Byte, v); }
    static Primitive SByte(int8_t v) { return Make(PrimitiveType::SByte, static_cast<uint8_t>(v)); }
    static Primitive Int16(int16_t v) { return Make(PrimitiveType::Int16, static_cast<uint16_t>(v)); }
    static Primitive UInt16(uint16_t v) { return Make(PrimitiveType::UInt16, v); }
    static Primitive Int32(int32_t v) { return Make(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
    static Primitive UInt32(uint32_t v) { return Make(PrimitiveType::UInt32, v); }
    static Primitive Int64(int64_t v) { return Make(PrimitiveType::Int64, static_cast<uint64_t>(v)); }
    static Primitive UInt64(uint64_t v) { return Make(PrimitiveType::UInt64, v); }
    static Primitive Single(float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return Make(PrimitiveType::Single, b);
    }
    static Primitive Double(double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        return Make(PrimitiveType::Double, b);
    }
    static Primitive Char(uint32_t codePoint) { return Make(PrimitiveType::Char, codePoint); }
    static Primitive Decimal(std::string t) { return {PrimitiveType::Decimal, 0, std::move(t)}; }
    static Primitive TimeSpan(int64_t ticks) { return Make(PrimitiveType::TimeSpan, static_cast<uint64_t>(ticks)); }
    // Ticks in bits 0-61, kind in bits 62-63.
    static Primitive DateTime(const ob::DateTime& d);

    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    float AsSingle() const {
        const uint32_t b = static_cast<uint32_t>(bits);
        float v;
        std::memcpy(&v, &b, 4);
        return v;
    }
    double AsDouble() const {
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    ob::DateTime AsDateTime() const;

    bool operator==(const Primitive&) const = default;
};

}  // namespace ob::nrbf
