// One row of the "PlanetDecosetData" table: the bonus granted while six items of one set are
// placed. Rows are keyed "150{set}7".
#pragma once

#include <string>

#include "data/BuffType.h"
#include "data/BuffTypeText.h"
#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class DecoSetEffectData : public DataForm {
public:
    DecoSetEffectData() = default;
    explicit DecoSetEffectData(const CellReader& row)
        : number(row.Text("Number")),
          setNumber(row.Text("Setnumber")),
          buffType(BuffTypeFromText(row.Cell("Buff"))),
          buffValue(row.Decimal("Buffvalue")),
          buffLocalizeCode(row.Text("Bufflocalizecode")) {}

    std::string number;
    std::string setNumber;
    BuffType buffType = BuffType::Gold;
    float buffValue = 0;
    std::string buffLocalizeCode;
};

}  // namespace ob
