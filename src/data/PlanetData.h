// One row of the "PlanetData" table: a planet's picture, boss effect, name code, weights, the
// album's descriptive texts, star tier and catalogue index. `isBoss` is never loaded; it is set
// on a working copy when the planet ends a boss stage, so look-ups hand out copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class PlanetData : public DataForm {
public:
    PlanetData() = default;
    explicit PlanetData(const CellReader& row)
        : number(row.Text("Number")),
          spriteKey(row.Text("Image")),
          bossEffectKey(row.Text("BossEffect")),
          localizeCode(row.Text("LocalizeCode")),
          appearance(row.Int("Appearance")),
          probability(row.Decimal("Probablity")),
          diameter(row.Text("Diameter")),
          mass(row.Text("Mass")),
          rotating(row.Text("Rotating")),
          distance(row.Text("Distance")),
          size(row.Text("Size")),
          tier(row.IntOrEmpty("Tier", 0)),
          index(row.IntOrEmpty("Index", -1)) {}
    PlanetData(const PlanetData&) = default;
    PlanetData& operator=(const PlanetData&) = default;

    static std::unique_ptr<PlanetData> DeepCopy(const PlanetData& data) { return std::make_unique<PlanetData>(data); }

    std::string number;
    std::string spriteKey;
    std::string bossEffectKey;
    bool isBoss = false;
    std::string localizeCode;
    int32_t appearance = 0;
    float probability = 0;
    std::string diameter;
    std::string mass;
    std::string rotating;
    std::string distance;
    std::string size;
    int32_t tier = 0;
    int32_t index = -1;
};

}  // namespace ob
