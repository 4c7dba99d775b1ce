// Where each home-screen button sits, in one place, so the screens that add a button to the home
// screen agree on the layout. Canvas units (1080 x 1920); every slot is anchored at the bottom
// left corner, so `position` is the button's centre measured from there. The stage strip holds the
// right middle (x 860..1060, y 610..1310) and the logo the top centre (x 100..980, y 1495..1885):
// no slot overlaps them, the gold and nickname plates, or each other.
#pragma once

#include "platform/core/Math.h"

namespace ob::home {

struct Slot {
    Vec2 position;
    Vec2 size;
};

inline constexpr Slot kStart{{540, 330}, {560, 210}};
inline constexpr Slot kVersus{{540, 560}, {460, 150}};
// Beside the start button, for the thumbs.
inline constexpr Slot kCharacterSelect{{135, 330}, {190, 190}};
inline constexpr Slot kRandomDraw{{945, 330}, {190, 190}};
// The left column, bottom to top; each round button has its label under it, so the slots stand
// 200 apart.
inline constexpr Slot kPlanetDeco{{122, 640}, {140, 140}};
inline constexpr Slot kPlanetCollect{{122, 840}, {140, 140}};
inline constexpr Slot kQuest{{122, 1040}, {140, 140}};
inline constexpr Slot kAchievement{{122, 1240}, {140, 140}};
inline constexpr Slot kRanking{{122, 1440}, {140, 140}};
// The right side, under the stage strip and under the nickname plate.
inline constexpr Slot kShop{{945, 555}, {150, 150}};
inline constexpr Slot kOption{{1010, 1725}, {110, 110}};

}  // namespace ob::home
