/*
 * Turns texts, string lists, string sets and string-to-date dictionaries into objects appended to
 * the graph, and hands each back as a Value that refers to it by index. Parts go in before the
 * object that holds them: texts and comparer, then the array, then the collection. Texts,
 * comparers and the empty string array are looked up in per-builder maps first, so a repeat yields
 * the same index. The collection layouts are function-local statics, built once and shared by the
 * graphs that use them. Class and member names have to agree with those GraphView looks for when
 * it reads the collections back.
 */
#include "data/nrbf/GraphBuilder.h"

#include "data/nrbf/DotNetNames.h"

namespace ob::nrbf {
namespace {

// The prefix has to end with the opening brackets, since only the closing ones are added here.
std::string Generic1(const char* prefix, const char* arg) { return std::string(prefix) + arg + "]]"; }
std::string Generic2(const char* prefix, const char* a, const char* b) {
    return std::string(prefix) + a + "],[" + b + "]]";
}

const std::string& StringComparerName() {
    static const std::string n = Generic1(names::kComparerPrefix, names::kString);
    return n;
}
const std::string& PairName() {
    static const std::string n = Generic2(names::kKeyValuePairPrefix, names::kString, names::kDateTime);
    return n;
}

// The runtime's table of hash sizes; past it, the next odd prime.
int32_t GetPrime(int64_t min) {
    // The first entry not below min wins, so 6 gives 7 and 14 gives 17. Entries must stay in
    // rising order, or the loop would stop at a size larger than needed.
    static const int32_t primes[] = {
        3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
        131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
        1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
        108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
        968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    for (int32_t p : primes)
        if (p >= min) return p;
    // Setting the low bit makes the start odd and steps of 2 keep it odd, so even divisors need no
    // test. Trial division ends at the square root, because a composite number has a divisor no
    // larger than that.
    for (int64_t c = min | 1; c < 0x7FFF'FFFF; c += 2) {
        bool prime = true;
        for (int64_t d = 3; d * d <= c; d += 2)
            if (c % d == 0) {
                prime = false;
                break;
            }
        // A prime that is one more than a multiple of 101 is passed over, as 607 = 6 * 101 + 1
        // would be.
        if (prime && (c - 1) % 101 != 0) return static_cast<int32_t>(c);
    }
    return static_cast<int32_t>(min);
}

}  // namespace

// Names and types are pushed in step, so index i in both vectors means the same member. The result
// is const and shared: many objects may point to one layout, and none can change it for the
// others.
std::shared_ptr<const ClassLayout> GraphBuilder::Layout(std::string name, std::string library,
                                                        std::vector<std::pair<std::string, MemberType>> members) {
    auto l = std::make_shared<ClassLayout>();
    l->name = std::move(name);
    l->library = std::move(library);
    for (auto& [n, t] : members) {
        l->memberNames.push_back(std::move(n));
        l->memberTypes.push_back(std::move(t));
    }
    return l;
}

// Starts at 4 and doubles until the count fits: 4 items give 4, 5 give 8, 9 give 16. No items give
// 0, which agrees with the empty array such a list points to.
int32_t GraphBuilder::ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    int64_t c = 4;
    while (c < static_cast<int64_t>(count)) c *= 2;
    return static_cast<int32_t>(c);
}

// Replays the growth instead of asking for a fitting size at once. From 3, each step takes the
// first size at or above twice the current one, so 18 items go 3, 7, 17, 37. GetPrime(18) alone
// would give 23.
int32_t GraphBuilder::HashCapacity(std::size_t count) {
    if (count == 0) return 0;
    int64_t c = GetPrime(0);
    while (c < static_cast<int64_t>(count)) c = GetPrime(2 * c);
    return static_cast<int32_t>(c);
}

// Equal texts return the index of the first one added, and the empty text is handled like the
// others. Only strings added through here are known to the map; one put straight into the graph is
// not shared.
Value GraphBuilder::Text(std::string_view text) {
    std::string key(text);
    auto it = _texts.find(key);
    if (it != _texts.end()) return Value::Ref(it->second);
    const ObjectIndex idx = _g.AddString(key);
    _texts.emplace(std::move(key), idx);
    return Value::Ref(idx);
}

Value GraphBuilder::Class(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values) {
    return Value::Ref(_g.AddClass(std::move(layout), std::move(values)));
}

// A comparer has no members, so its type name alone identifies it and one object per name serves
// all collections of this builder.
Value GraphBuilder::Comparer(const std::string& typeName) {
    auto it = _comparers.find(typeName);
    if (it != _comparers.end()) return Value::Ref(it->second);
    auto layout = Layout(typeName, "", {});
    const ObjectIndex idx = _g.AddClass(std::move(layout), {});
    _comparers.emplace(typeName, idx);
    return Value::Ref(idx);
}

MemberType GraphBuilder::StringListType() {
    return MemberType::SystemClass(Generic1(names::kListPrefix, names::kString));
}
// Unlike the list and dictionary types, this one names a library. The layouts in StringHashSet
// must give the same one, or the member type and the object would disagree.
MemberType GraphBuilder::StringHashSetType() {
    return MemberType::Class(Generic1(names::kHashSetPrefix, names::kString), names::kSystemCore);
}
MemberType GraphBuilder::StringDateTimeDictionaryType() {
    return MemberType::SystemClass(Generic2(names::kDictionaryPrefix, names::kString, names::kDateTime));
}

Value GraphBuilder::StringList(const std::vector<std::string>& items) {
    static const auto layout = Layout(StringListType().className, "",
                                      {{"_items", MemberType::StringArray()},
                                       {"_size", MemberType::Primitive(PrimitiveType::Int32)},
                                       {"_version", MemberType::Primitive(PrimitiveType::Int32)}});
    Value array;
    if (items.empty()) {
        // A new list shares the runtime's one empty array.
        auto it = _emptyArrays.find("string");
        // The array is created only when the map has no entry yet; adding it beforehand would
        // leave an unused object in the graph.
        if (it == _emptyArrays.end()) it = _emptyArrays.emplace("string", _g.AddArray(MemberType::String(), {})).first;
        array = Value::Ref(it->second);
    } else {
        // The array is as long as the capacity, not the count. Five items make eight slots, and
        // the last three stay Null; _size tells a reader where the items end.
        std::vector<Value> slots(static_cast<std::size_t>(ListCapacity(items.size())));
        for (std::size_t i = 0; i < items.size(); ++i) slots[i] = Text(items[i]);
        array = Value::Ref(_g.AddArray(MemberType::String(), std::move(slots)));
    }
    const auto n = static_cast<int32_t>(items.size());
    // Each add raises the version by one, so a list filled only by adding has a version equal to
    // its size.
    return Class(layout, {array, Value::Of(Primitive::Int32(n)), Value::Of(Primitive::Int32(n))});
}

Value GraphBuilder::StringHashSet(const OrderedSet<std::string>& items) {
    const MemberType comparerType = MemberType::SystemClass(StringComparerName());
    // An empty set has no Elements member at all rather than a null one, which takes a second
    // layout under the same class name. GraphView reads the missing member as empty.
    static const auto emptyLayout = Layout(StringHashSetType().className, names::kSystemCore,
                                           {{"Version", MemberType::Primitive(PrimitiveType::Int32)},
                                            {"Comparer", comparerType},
                                            {"Capacity", MemberType::Primitive(PrimitiveType::Int32)}});
    static const auto layout = Layout(StringHashSetType().className, names::kSystemCore,
                                      {{"Version", MemberType::Primitive(PrimitiveType::Int32)},
                                       {"Comparer", comparerType},
                                       {"Capacity", MemberType::Primitive(PrimitiveType::Int32)},
                                       {"Elements", MemberType::StringArray()}});
    const auto n = static_cast<int32_t>(items.size());
    std::vector<Value> values{Value::Of(Primitive::Int32(n)), Comparer(StringComparerName()),
                              Value::Of(Primitive::Int32(HashCapacity(items.size())))};
    if (items.empty()) return Class(emptyLayout, std::move(values));
    // Holds exactly the items, in set order, without the spare slots a list has; the spare room
    // shows only in Capacity.
    std::vector<Value> elements;
    elements.reserve(items.size());
    for (const std::string& s : items) elements.push_back(Text(s));
    values.push_back(Value::Ref(_g.AddArray(MemberType::String(), std::move(elements))));
    return Class(layout, std::move(values));
}

Value GraphBuilder::StringDateTimeDictionary(const OrderedMap<std::string, DateTime>& items) {
    const MemberType comparerType = MemberType::SystemClass(StringComparerName());
    const MemberType pairsType = MemberType::SystemClass(PairName() + "[]");
    // Binding the reference to a member of the temporary keeps the whole temporary alive until the
    // end of the function.
    const std::string& name = StringDateTimeDictionaryType().className;
    static const auto emptyLayout = Layout(name, "",
                                           {{"Version", MemberType::Primitive(PrimitiveType::Int32)},
                                            {"Comparer", comparerType},
                                            {"HashSize", MemberType::Primitive(PrimitiveType::Int32)}});
    static const auto layout = Layout(name, "",
                                      {{"Version", MemberType::Primitive(PrimitiveType::Int32)},
                                       {"Comparer", comparerType},
                                       {"HashSize", MemberType::Primitive(PrimitiveType::Int32)},
                                       {"KeyValuePairs", pairsType}});
    static const auto pairLayout = Layout(
        PairName(), "", {{"key", MemberType::String()}, {"value", MemberType::Primitive(PrimitiveType::DateTime)}});
    const auto n = static_cast<int32_t>(items.size());
    std::vector<Value> values{Value::Of(Primitive::Int32(n)), Comparer(StringComparerName()),
                              Value::Of(Primitive::Int32(HashCapacity(items.size())))};
    if (items.empty()) return Class(emptyLayout, std::move(values));
    std::vector<Value> pairs;
    pairs.reserve(items.size());
    for (const auto& [key, time] : items) {
        const Value k = Text(key);
        // Added to the graph directly because Class() has no way to pass the value-type flag, and
        // a pair must be marked as a structure to be written inside the array.
        pairs.push_back(Value::Ref(_g.AddClass(pairLayout, {k, Value::Of(Primitive::DateTime(time))}, true)));
    }
    // The element type is the pair itself, while the KeyValuePairs member is declared with the
    // same name plus "[]".
    values.push_back(Value::Ref(_g.AddArray(MemberType::SystemClass(PairName()), std::move(pairs))));
    return Class(layout, std::move(values));
}

}  // namespace ob::nrbf
