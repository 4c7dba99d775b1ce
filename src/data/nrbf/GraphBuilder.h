// Builds the object graph of a stored record the way the .NET runtime lays out the same C#
// objects: equal texts share one string object (as the literals and defaults of the record do),
// each generic comparer is one shared object, and the standard collections carry the members,
// sizes and capacities the runtime gives a collection filled by adding its elements in order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/OrderedMap.h"
#include "data/OrderedSet.h"
#include "data/nrbf/Graph.h"
#include "platform/core/DateTime.h"

namespace ob::nrbf {

class GraphBuilder {
public:
    explicit GraphBuilder(Graph& graph) : _g(graph) {}

    Graph& graph() { return _g; }

    // A layout for a class of the game's library (empty `library`: the runtime's own).
    static std::shared_ptr<const ClassLayout> Layout(std::string name, std::string library,
                                                     std::vector<std::pair<std::string, MemberType>> members);

    Value Text(std::string_view text);
    Value Class(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values);

    Value StringList(const std::vector<std::string>& items);
    Value StringHashSet(const OrderedSet<std::string>& items);
    Value StringDateTimeDictionary(const OrderedMap<std::string, DateTime>& items);

    // Member types of the collections above, as a member declaring them records them.
    static MemberType StringListType();
    static MemberType StringHashSetType();
    static MemberType StringDateTimeDictionaryType();

    // Capacity of a runtime list after `count` adds; bucket count of a runtime hash set or
    // dictionary after `count` adds.
    static int32_t ListCapacity(std::size_t count);
    static int32_t HashCapacity(std::size_t count);

private:
    Value Comparer(const std::string& typeName);

    Graph& _g;
    std::unordered_map<std::string, ObjectIndex> _texts;
    std::unordered_map<std::string, ObjectIndex> _comparers;
    std::unordered_map<std::string, ObjectIndex> _emptyArrays;
};

}  // namespace ob::nrbf
