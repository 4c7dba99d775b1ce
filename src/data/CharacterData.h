// One row of the "CharacterData" table: a playable character, its name code, draw weight,
// picture key and whether it is offered at all.
#pragma once

#include <cstdint>
#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class CharacterData : public DataForm {
public:
    CharacterData() : number("12101"), key("Cat") {}
    explicit CharacterData(const CellReader& row)
        : number(row.Text("Number")),
          localizeCode(row.Text("LocalizeCode")),
          appearance(row.Int("Appearance")),
          key(row.Text("Image")),
          avaliable(row.Flag("Available")) {}
    CharacterData(const CharacterData&) = default;
    CharacterData& operator=(const CharacterData&) = default;

    std::string number;
    std::string localizeCode;
    int32_t appearance = 0;
    std::string key;
    bool avaliable = false;
};

}  // namespace ob
