/*
 * Adds strings, class instances and arrays to one object list and returns each one's position as
 * its index. Objects are only appended here, so indexes handed out earlier stay valid.
 */
#include "data/nrbf/Graph.h"

namespace ob::nrbf {

// Linear search by exact name; the first match wins, and -1 means there is no such member.
int ClassLayout::IndexOf(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

ObjectIndex Graph::AddString(std::string text) {
    Object o;
    o.kind = ObjectKind::String;
    o.text = std::move(text);
    objects.push_back(std::move(o));
    return static_cast<ObjectIndex>(objects.size() - 1);
}

// The layout is shared between objects, and values are matched to its member names by position.
ObjectIndex Graph::AddClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values, bool valueType) {
    Object o;
    o.kind = ObjectKind::Class;
    o.layout = std::move(layout);
    o.values = std::move(values);
    o.valueType = valueType;
    objects.push_back(std::move(o));
    return static_cast<ObjectIndex>(objects.size() - 1);
}

// One-dimensional form: three elements give lengths {3} and no lower bounds.
ObjectIndex Graph::AddArray(MemberType elementType, std::vector<Value> elements) {
    const auto n = static_cast<int32_t>(elements.size());
    return AddArray(std::move(elementType), ArrayShape::Single, {n}, {}, std::move(elements));
}

// Shape, lengths and elements are stored as given, so keeping them consistent is up to the caller.
ObjectIndex Graph::AddArray(MemberType elementType, ArrayShape shape, std::vector<int32_t> lengths,
                            std::vector<int32_t> lowerBounds, std::vector<Value> elements) {
    Object o;
    o.kind = ObjectKind::Array;
    o.elementType = std::move(elementType);
    o.shape = shape;
    o.lengths = std::move(lengths);
    o.lowerBounds = std::move(lowerBounds);
    o.values = std::move(elements);
    objects.push_back(std::move(o));
    return static_cast<ObjectIndex>(objects.size() - 1);
}

}  // namespace ob::nrbf
