// One row of the "LottoData" table: a prize of the character draw. `type` is 'T' for "token",
// 'G' for "gold" (exactly these lower-case texts) and '\0' for anything else.
#pragma once

#include <cstdint>
#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class LottoData : public DataForm {
public:
    LottoData() = default;
    explicit LottoData(const CellReader& row)
        : number(row.Text("Number")),
          name(row.Text("Name")),
          type(TypeOf(row.Cell("Rewardtype"))),
          value(row.Int("Reward")),
          appearance(row.Int("Appearance")) {}

    static char TypeOf(const std::string& cell) {
        if (cell == "token") return 'T';
        if (cell == "gold") return 'G';
        return '\0';
    }

    std::string number;
    std::string name;
    char type = '\0';
    int32_t value = 0;
    int32_t appearance = 0;
};

}  // namespace ob
