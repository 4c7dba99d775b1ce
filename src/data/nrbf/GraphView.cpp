/*
 * Checks values of a finished graph against what the caller expects and copies them out as plain
 * types and containers. Callers first get an Object through RequireClass or RequireClassPrefix,
 * then ask for members by name; the collection readers do both for themselves. Object indices are
 * checked before use, and a mismatch ends in Fail, which throws. Member lookups share one cursor
 * that even const methods move, so a view must not be used from two threads at once.
 */
#include "data/nrbf/GraphView.h"

#include "data/nrbf/DotNetNames.h"

namespace ob::nrbf {

// Gives "Class.member: what", or "Class: what" when the member is empty. It never returns, and
// callers rely on that: they use the checked value right after without an else.
void GraphView::Fail(std::string_view cls, std::string_view member, std::string_view what) {
    std::string text(cls);
    if (!member.empty()) {
        text += '.';
        text += member;
    }
    text += ": ";
    text += what;
    throw FormatError(text);
}

const Object& GraphView::RequireClassPrefix(const Value& v, std::string_view prefix) const {
    if (!v.IsObject() || v.object >= _g.objects.size()) Fail(prefix, "", "expected an object");
    const Object& o = _g.objects[v.object];
    if (o.kind != ObjectKind::Class || !o.layout) Fail(prefix, "", "expected a class object");
    // A name shorter than the prefix compares unequal too, so no length check is needed first.
    if (o.layout->name.compare(0, prefix.size(), prefix) != 0) Fail(prefix, "", "found class " + o.layout->name);
    return o;
}

const Object& GraphView::RequireClass(const Value& v, std::string_view className) const {
    const Object& o = RequireClassPrefix(v, className);
    // The prefix already matched, so equal length means equal names.
    if (o.layout->name.size() != className.size()) Fail(className, "", "found class " + o.layout->name);
    return o;
}

// The cursor is only a guess, shared by all objects, and the name there is compared before use.
// For a list, reading _size leaves it at 2; _items is not there, so IndexOf finds it at 0 and the
// cursor moves to 1. A failed search leaves it alone. The pointer leads into the graph and holds
// only while the object's values are not resized or moved. Values must match the member names one
// for one, as Reader builds them.
const Value* GraphView::FindMember(const Object& o, std::string_view name) const {
    if (!o.layout) return nullptr;
    // Records are read in their stored order: try the member after the last one found first.
    const auto& names = o.layout->memberNames;
    if (_cursor < names.size() && names[_cursor] == name) return &o.values[_cursor++];
    const int i = o.layout->IndexOf(name);
    if (i < 0) return nullptr;
    _cursor = static_cast<std::size_t>(i) + 1;
    return &o.values[static_cast<std::size_t>(i)];
}

const Value& GraphView::Member(const Object& o, std::string_view name) const {
    const Value* v = FindMember(o, name);
    if (!v) Fail(o.layout ? o.layout->name : "?", name, "member missing");
    return *v;
}

int32_t GraphView::Int32(const Object& o, std::string_view name) const {
    const Value& v = Member(o, name);
    // The type must match exactly, with no conversion from other number types. The layout can be
    // used here because Member has already failed for an object without one.
    if (!v.IsPrimitive() || v.primitive.type != PrimitiveType::Int32) Fail(o.layout->name, name, "expected Int32");
    return v.primitive.AsInt32();
}

float GraphView::Single(const Object& o, std::string_view name) const {
    const Value& v = Member(o, name);
    if (!v.IsPrimitive() || v.primitive.type != PrimitiveType::Single) Fail(o.layout->name, name, "expected Single");
    return v.primitive.AsSingle();
}

DateTime GraphView::DateTimeValue(const Object& o, std::string_view name) const {
    const Value& v = Member(o, name);
    if (!v.IsPrimitive() || v.primitive.type != PrimitiveType::DateTime)
        Fail(o.layout->name, name, "expected DateTime");
    return v.primitive.AsDateTime();
}

// Serves array elements, where there is no member to name, so the caller passes the words for the
// error; Text does the same for a named member.
std::string GraphView::TextOf(const Value& v, std::string_view what) const {
    if (v.IsNull()) return {};
    if (!v.IsObject() || v.object >= _g.objects.size() || _g.objects[v.object].kind != ObjectKind::String)
        Fail(what, "", "expected a text");
    return _g.objects[v.object].text;
}

std::string GraphView::Text(const Object& o, std::string_view name) const {
    const Value& v = Member(o, name);
    if (v.IsNull()) return {};
    if (!v.IsObject() || v.object >= _g.objects.size() || _g.objects[v.object].kind != ObjectKind::String)
        Fail(o.layout->name, name, "expected a text");
    return _g.objects[v.object].text;
}

const Object& GraphView::Array(const Value& v, std::string_view what) const {
    if (!v.IsObject() || v.object >= _g.objects.size() || _g.objects[v.object].kind != ObjectKind::Array)
        Fail(what, "", "expected an array");
    const Object& a = _g.objects[v.object];
    if (a.lengths.size() != 1) Fail(what, "", "expected a one-dimensional array");
    return a;
}

std::vector<std::string> GraphView::StringList(const Value& v) const {
    std::vector<std::string> out;
    if (v.IsNull()) return out;
    // The closing comma keeps out types whose names merely begin with System.String, while any
    // assembly details after it are accepted.
    const std::string prefix = std::string(names::kListPrefix) + "System.String,";
    const Object& list = RequireClassPrefix(v, prefix);
    const int32_t size = Int32(list, "_size");
    const Value& items = Member(list, "_items");
    if (items.IsNull()) {
        // A missing array is accepted only for a list that says it is empty.
        if (size != 0) Fail(list.layout->name, "_items", "missing");
        return out;
    }
    const Object& a = Array(items, "List._items");
    // The negative test comes first, since the cast would turn -1 into a huge count. Slots past
    // _size are spare capacity and are not read.
    if (size < 0 || static_cast<std::size_t>(size) > a.values.size()) Fail(list.layout->name, "_size", "out of range");
    out.reserve(static_cast<std::size_t>(size));
    for (int32_t i = 0; i < size; ++i) out.push_back(TextOf(a.values[static_cast<std::size_t>(i)], "List._items"));
    return out;
}

OrderedSet<std::string> GraphView::StringHashSet(const Value& v) const {
    OrderedSet<std::string> out;
    if (v.IsNull()) return out;
    const std::string prefix = std::string(names::kHashSetPrefix) + "System.String,";
    const Object& set = RequireClassPrefix(v, prefix);
    const Value* elements = FindMember(set, "Elements");
    if (!elements || elements->IsNull()) return out;
    const Object& a = Array(*elements, "HashSet.Elements");
    // Null elements are dropped here, whereas StringList turns them into empty texts.
    for (const Value& e : a.values)
        if (!e.IsNull()) out.insert(TextOf(e, "HashSet.Elements"));
    return out;
}

OrderedMap<std::string, DateTime> GraphView::StringDateTimeDictionary(const Value& v) const {
    OrderedMap<std::string, DateTime> out;
    if (v.IsNull()) return out;
    const std::string prefix = std::string(names::kDictionaryPrefix) + "System.String,";
    const Object& dict = RequireClassPrefix(v, prefix);
    const Value* pairs = FindMember(dict, "KeyValuePairs");
    if (!pairs || pairs->IsNull()) return out;
    const Object& a = Array(*pairs, "Dictionary.KeyValuePairs");
    const std::string pairPrefix = std::string(names::kKeyValuePairPrefix) + "System.String,";
    for (const Value& e : a.values) {
        // A null entry fails here, as the check wants an object.
        const Object& pair = RequireClassPrefix(e, pairPrefix);
        const Value& key = Member(pair, "key");
        if (key.IsNull()) Fail(pair.layout->name, "key", "null key");
        std::string k = TextOf(key, "KeyValuePair.key");
        // A repeated key is an error rather than a silent overwrite, because keeping either date
        // would lose the other.
        if (!out.insert(k, DateTimeValue(pair, "value")).second) Fail(dict.layout->name, "", "key given twice: " + k);
    }
    return out;
}

}  // namespace ob::nrbf
