// The stored decoration state (file "PlanetDeco"): the numbers of the placed items, one per
// location and in location order, and of the owned items, in order of acquisition.
// Operations that need the decoration tables take them as a parameter: any object with the data
// controller's look-ups GetPlanetDecoItemDataForNumber(number), GetSetItemDatas(setNumber),
// GetDecoSetEffect(setNumber) and, for saving, SavePlanetDecoStateData() (the data controller
// itself in the game; a small table in tests). Look-ups may return records or pointers to them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DataForm.h"
#include "data/ItemBuffArgs.h"
#include "data/PlanetDecoItemData.h"
#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"
#include "platform/core/Log.h"

namespace ob {

namespace deco_detail {
template <class T>
const auto& Deref(const T& v) {
    if constexpr (requires { *v; }) return *v;
    else return v;
}
}  // namespace deco_detail

class PlanetDecoStateData : public DataForm {
public:
    static constexpr const char* ClassName = "PlanetDecoStateData";
    static constexpr int32_t SetSize = 6;

    PlanetDecoStateData() = default;
    PlanetDecoStateData(const PlanetDecoStateData& data) = default;
    PlanetDecoStateData& operator=(const PlanetDecoStateData& data) = default;

    const std::vector<std::string>& ItemDataList() const { return _itemDataList; }
    const std::vector<std::string>& OwnItemDataList() const { return _ownItemDataList; }

    // 0 not owned, 1 owned and not placed, 2 owned and placed.
    int32_t GetItemState(const std::string& number) const;
    bool IsOwnItem(const std::string& number) const;
    bool IsPlaced(const std::string& number) const;

    // Adds the item to the owned list when it is new (true); never saves.
    bool AddOwnItem(const std::string& itemNumber);

    // Adds the item to the owned list when new; with autoSave saves through `tables` either way.
    template <class Tables>
    void GetItem(const std::string& itemNumber, Tables& tables, bool autoSave = true) {
        AddOwnItem(itemNumber);
        if (autoSave) tables.SavePlanetDecoStateData();
    }

    // Places the item at its location, takes it off when it is the one placed there, or swaps it
    // for the one placed there; then keeps the placed list in location order. Does not save.
    template <class Tables>
    void ChangeDecoItem(const PlanetDecoItemData& itemData, const Tables& tables) {
        auto locationOf = [&](const std::string& n) {
            return deco_detail::Deref(tables.GetPlanetDecoItemDataForNumber(n)).location;
        };
        auto it = std::find_if(_itemDataList.begin(), _itemDataList.end(),
                               [&](const std::string& n) { return locationOf(n) == itemData.location; });
        if (it == _itemDataList.end()) _itemDataList.push_back(itemData.number);
        else if (*it == itemData.number) _itemDataList.erase(it);
        else *it = itemData.number;
        std::vector<std::pair<int32_t, std::string>> keyed;
        keyed.reserve(_itemDataList.size());
        for (const std::string& n : _itemDataList) keyed.emplace_back(locationOf(n), n);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) _itemDataList[i] = std::move(keyed[i].second);
    }

    // Copies of the placed items' records, in placed order.
    template <class Tables>
    std::vector<PlanetDecoItemData> CurrentPlanetDecoItemList(const Tables& tables) const {
        std::vector<PlanetDecoItemData> out;
        out.reserve(_itemDataList.size());
        for (const std::string& n : _itemDataList)
            out.push_back(PlanetDecoItemData(deco_detail::Deref(tables.GetPlanetDecoItemDataForNumber(n))));
        return out;
    }

    // The set whose bonus is active: exactly six placed items, all of one set other than 0.
    template <class Tables>
    int32_t ActivatedBuffNumber(const Tables& tables) const {
        return ActiveSet(CurrentPlanetDecoItemList(tables));
    }

    // Every placed item's buff, then the active set's bonus.
    template <class Tables>
    ItemBuffArgs ItemBuff(const Tables& tables) const {
        const std::vector<PlanetDecoItemData> placed = CurrentPlanetDecoItemList(tables);
        ItemBuffArgs buffs;
        for (const PlanetDecoItemData& item : placed) buffs.Add(item.buffType, item.buffValue);
        if (const int32_t set = ActiveSet(placed); set != 0) {
            const auto effect = tables.GetDecoSetEffect(set);
            buffs.Add(deco_detail::Deref(effect).buffType, deco_detail::Deref(effect).buffValue);
        }
        return buffs;
    }

    // Whether at least six of the set's table items are owned.
    template <class Tables>
    bool IsOwnSetItems(int32_t setNum, const Tables& tables) const {
        int32_t owned = 0;
        for (const auto& entry : tables.GetSetItemDatas(setNum))
            if (IsOwnItem(deco_detail::Deref(entry).number)) ++owned;
        return owned >= SetSize;
    }

    bool operator==(const PlanetDecoStateData&) const = default;

    void ToNrbf(nrbf::GraphBuilder& builder) const;
    static PlanetDecoStateData FromNrbf(const nrbf::Graph& graph);

    // For loading and for tests that set a state directly.
    void SetLists(std::vector<std::string> placed, std::vector<std::string> owned) {
        _itemDataList = std::move(placed);
        _ownItemDataList = std::move(owned);
    }

    // The set of six placed records all of one set other than 0, else 0.
    static int32_t ActiveSet(const std::vector<PlanetDecoItemData>& placed);

private:
    std::vector<std::string> _itemDataList;
    std::vector<std::string> _ownItemDataList;
};

}  // namespace ob
