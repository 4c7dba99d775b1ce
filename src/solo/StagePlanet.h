// One planet of a stage, in playing order: which table row it is, its drawn size class and its
// picture. Built by PlanetController when a stage's list is drawn; the boss mark is set later on
// the planet object, so the list always carries false.
#pragma once

#include <string>
#include <utility>

namespace ob {

struct StagePlanet {
    std::string number;
    int pixelSize = 0;
    std::string spriteKey;
    bool isBoss = false;

    StagePlanet() = default;
    StagePlanet(std::string number_, int pixelSize_, std::string spriteKey_, bool isBoss_)
        : number(std::move(number_)), pixelSize(pixelSize_), spriteKey(std::move(spriteKey_)), isBoss(isBoss_) {}

    // The log form: every field followed by a tab.
    std::string ToString() const {
        return number + "\t" + std::to_string(pixelSize) + "\t" + spriteKey + "\t" + (isBoss ? "True" : "False") + "\t";
    }
    bool operator==(const StagePlanet&) const = default;
};

}  // namespace ob
