/*
 * Answers what is owned and placed by searching two lists of item numbers, and converts both lists
 * to and from a stored object graph. An item's state is worked out from the lists on each call, so
 * there is no separate flag to keep in step.
 */
#include "data/PlanetDecoStateData.h"

#include "data/nrbf/DotNetNames.h"
#include "data/nrbf/GraphView.h"

namespace ob {

int32_t PlanetDecoStateData::GetItemState(const std::string& number) const {
    // Ownership is tested first, so a number that is placed but missing from the owned list gives
    // 0.
    if (!IsOwnItem(number)) return 0;
    return IsPlaced(number) ? 2 : 1;
}

bool PlanetDecoStateData::IsOwnItem(const std::string& number) const {
    return std::find(_ownItemDataList.begin(), _ownItemDataList.end(), number) != _ownItemDataList.end();
}

bool PlanetDecoStateData::IsPlaced(const std::string& number) const {
    return std::find(_itemDataList.begin(), _itemDataList.end(), number) != _itemDataList.end();
}

bool PlanetDecoStateData::AddOwnItem(const std::string& itemNumber) {
    if (IsOwnItem(itemNumber)) return false;
    _ownItemDataList.push_back(itemNumber);
    Log::Info("데코 아이템 획득: " + itemNumber);
    return true;
}

int32_t PlanetDecoStateData::ActiveSet(const std::vector<PlanetDecoItemData>& placed) {
    // This test also keeps front() from running on an empty list.
    if (placed.size() != static_cast<std::size_t>(SetSize)) return 0;
    const int32_t set = placed.front().setNumber;
    // Six items of set 3 give 3; five of set 3 and one of set 4 give 0.
    for (const PlanetDecoItemData& item : placed)
        if (item.setNumber == 0 || item.setNumber != set) return 0;
    return set;
}

void PlanetDecoStateData::ToNrbf(nrbf::GraphBuilder& b) const {
    static const auto layout = nrbf::GraphBuilder::Layout(ClassName, nrbf::names::kGameLibrary,
                                                          {{"_itemDataList", nrbf::GraphBuilder::StringListType()},
                                                           {"_ownItemDataList", nrbf::GraphBuilder::StringListType()}});
    const nrbf::Value placed = b.StringList(_itemDataList);
    const nrbf::Value owned = b.StringList(_ownItemDataList);
    // Values follow the layout's member order, placed before owned.
    b.graph().root = b.Class(layout, {placed, owned});
}

PlanetDecoStateData PlanetDecoStateData::FromNrbf(const nrbf::Graph& graph) {
    const nrbf::GraphView view(graph);
    const nrbf::Object& o = view.Root(ClassName);
    PlanetDecoStateData d;
    d._itemDataList = view.StringList(view.Member(o, "_itemDataList"));
    d._ownItemDataList = view.StringList(view.Member(o, "_ownItemDataList"));
    return d;
}

}  // namespace ob
