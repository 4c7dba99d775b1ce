// One row of the "ShopData" table: a shop offer (decoration packages are the "Deco" rows).
// An unreadable "Reward" counts as 0; an unknown "Rewardtype" as Character.
#pragma once

#include <cstdint>
#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"
#include "data/ItemType.h"

namespace ob {

class ShopItemData : public DataForm {
public:
    ShopItemData() = default;
    explicit ShopItemData(const CellReader& row)
        : number(row.Text("Number")),
          name(row.Text("Name")),
          type(TypeOf(row.Cell("Rewardtype"))),
          reward(row.LenientInt("Reward")),
          localizeCode(row.Text("LocalizeCode")),
          goldPrice(row.Int("Gold")) {}

    static ItemType TypeOf(const std::string& cell) {
        if (cell == "Gold") return ItemType::Gold;
        if (cell == "Deco") return ItemType::DecoItem;
        return ItemType::Character;
    }

    std::string number;
    std::string name;
    ItemType type = ItemType::Character;
    int32_t reward = 0;
    std::string localizeCode;
    int32_t goldPrice = 0;
};

}  // namespace ob
