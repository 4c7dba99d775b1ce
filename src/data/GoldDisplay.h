// GoldDisplay: a panel that shows the player's gold and registers with the data controller
// (character draw, shop, home screen), so that every gold change rewrites its text.
#pragma once

namespace ob {

class GoldDisplay {
public:
    virtual ~GoldDisplay() = default;
    virtual void ResetPlayerGold() = 0;
};

}  // namespace ob
