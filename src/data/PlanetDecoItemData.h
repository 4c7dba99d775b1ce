// One row of the "PlanetDecoItemData" table: a decoration item of the home planet with its buff,
// slot (location 0-5; 6 marks a set piece that is only shown while its set's bonus is active),
// set, draw weight, picture key and text codes.
#pragma once

#include <cstdint>
#include <string>

#include "data/BuffType.h"
#include "data/BuffTypeText.h"
#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class PlanetDecoItemData : public DataForm {
public:
    PlanetDecoItemData() = default;
    explicit PlanetDecoItemData(const CellReader& row)
        : number(row.Text("Number")),
          buffType(BuffTypeFromText(row.Cell("Buff"))),
          buffValue(row.Decimal("Buffvalue")),
          location(row.Int("Location")),
          setNumber(row.Int("Setnumber")),
          price(row.Int("Price")),
          layoutValue(row.Int("Layoutlevel")),
          probability(row.Int("Probablity")),
          key(row.Text("Image")),
          localizeCode(row.Text("LocalizeCode")),
          buffLocalizeCode(row.Text("Bufflocalizecode")) {}
    PlanetDecoItemData(const PlanetDecoItemData&) = default;
    PlanetDecoItemData& operator=(const PlanetDecoItemData&) = default;

    bool EqualData(const PlanetDecoItemData& item) const { return number == item.number; }
    std::string ToString() const { return "number : " + number; }

    std::string number;
    BuffType buffType = BuffType::Gold;
    float buffValue = 0;
    int32_t location = 0;
    int32_t setNumber = 0;
    int32_t price = 0;
    int32_t layoutValue = 0;
    int32_t probability = 0;
    std::string key;
    std::string localizeCode;
    std::string buffLocalizeCode;
};

}  // namespace ob
