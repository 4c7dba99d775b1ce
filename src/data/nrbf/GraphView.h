// Reads stored records out of a decoded object graph: finds a class by name, takes members by
// name with the expected type, and turns the standard collections back into game containers.
// Anything that does not match the record raises FormatError naming the class and member.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedMap.h"
#include "data/OrderedSet.h"
#include "data/nrbf/FormatError.h"
#include "data/nrbf/Graph.h"
#include "platform/core/DateTime.h"

namespace ob::nrbf {

class GraphView {
public:
    explicit GraphView(const Graph& graph) : _g(graph) {}

    // The object a value refers to, which must be a class named `className`.
    const Object& RequireClass(const Value& v, std::string_view className) const;
    // A class whose name starts with `prefix` (generic collections).
    const Object& RequireClassPrefix(const Value& v, std::string_view prefix) const;
    const Object& Root(std::string_view className) const { return RequireClass(_g.root, className); }

    const Value& Member(const Object& o, std::string_view name) const;
    const Value* FindMember(const Object& o, std::string_view name) const;

    int32_t Int32(const Object& o, std::string_view name) const;
    float Single(const Object& o, std::string_view name) const;
    DateTime DateTimeValue(const Object& o, std::string_view name) const;
    // A null text reads as empty.
    std::string Text(const Object& o, std::string_view name) const;
    std::string TextOf(const Value& v, std::string_view what) const;

    // Null collections read as empty.
    std::vector<std::string> StringList(const Value& v) const;
    OrderedSet<std::string> StringHashSet(const Value& v) const;
    OrderedMap<std::string, DateTime> StringDateTimeDictionary(const Value& v) const;

private:
    const Object& Array(const Value& v, std::string_view what) const;
    [[noreturn]] static void Fail(std::string_view cls, std::string_view member, std::string_view what);

    const Graph& _g;
    mutable std::size_t _cursor = 0;
};

}  // namespace ob::nrbf
