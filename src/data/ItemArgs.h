// The description of one reward or drawn item: what kind, and either the record number of the
// character or item or the amount of gold or tokens.
#pragma once

#include <cstdint>
#include <string>

#include "data/ItemType.h"

namespace ob {

class ItemArgs {
public:
    ItemArgs() = default;
    ItemArgs(ItemType itemType, std::string num) : type(itemType), number(std::move(num)) {}
    ItemArgs(ItemType itemType, const char* num) : type(itemType), number(num) {}
    ItemArgs(ItemType itemType, int32_t amount) : type(itemType), count(amount) {}

    ItemType type = ItemType::Character;
    std::string number;
    int32_t count = 0;

    bool operator==(const ItemArgs&) const = default;
};

}  // namespace ob
