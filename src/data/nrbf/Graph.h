// An object graph as the binary object format carries it: strings, class instances (with their
// layout: name, library, member names and types) and arrays, linked by index. The reader builds
// one from bytes; the stored records build one and hand it to the writer. Objects refer to each
// other by index, so shared references and cycles need no ownership.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/nrbf/Types.h"

namespace ob::nrbf {

using ObjectIndex = uint32_t;

struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    ObjectIndex object = 0;
    Primitive primitive;

    static Value Null() { return {}; }
    static Value Of(Primitive p) { return {Kind::Primitive, 0, std::move(p)}; }
    static Value Ref(ObjectIndex i) { return {Kind::Object, i, {}}; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }
    bool operator==(const Value&) const = default;
};

// A class as the stream describes it. `library` is empty for the runtime's own classes.
struct ClassLayout {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty when the record carried no types
    bool hasMemberTypes = true;

    // Position of a member, or -1.
    int IndexOf(std::string_view member) const;
};

enum class ObjectKind : uint8_t { String, Class, Array };

struct Object {
    ObjectKind kind = ObjectKind::String;
    std::string text;                           // String
    std::shared_ptr<const ClassLayout> layout;  // Class
    bool valueType = false;                     // Class: a structure, written inline where it is used
    std::vector<Value> values;                  // Class members in layout order; Array elements, row-major
    ArrayShape shape = ArrayShape::Single;      // Array
    std::vector<int32_t> lengths;               // Array: one per dimension
    std::vector<int32_t> lowerBounds;           // Array: one per dimension when the shape has them
    MemberType elementType;                     // Array
};

class Graph {
public:
    std::vector<Object> objects;
    Value root;

    ObjectIndex AddString(std::string text);
    ObjectIndex AddClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values, bool valueType = false);
    // A one-dimensional array starting at 0.
    ObjectIndex AddArray(MemberType elementType, std::vector<Value> elements);
    ObjectIndex AddArray(MemberType elementType, ArrayShape shape, std::vector<int32_t> lengths,
                         std::vector<int32_t> lowerBounds, std::vector<Value> elements);

    const Object& at(ObjectIndex i) const { return objects.at(i); }
    Object& at(ObjectIndex i) { return objects.at(i); }
};

}  // namespace ob::nrbf
