// The player's stored progress (file "PlayerData"): stage, gold, tokens, owned characters,
// collected planets, the chosen and the offered character, the nickname and the lifetime
// counters. Owned by the data controller for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DataForm.h"
#include "data/OrderedSet.h"
#include "data/PlayerRecordData.h"
#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"

namespace ob {

class PlayerData : public DataForm {
public:
    static constexpr const char* ClassName = "PlayerData";
    static constexpr const char* StartCharacterNumber = "12101";

    // Stage 1, no gold or tokens, the starting character owned and chosen.
    PlayerData();
    // New sets with the same elements; the lifetime counters stay shared with `data`.
    PlayerData(const PlayerData& data) = default;
    PlayerData& operator=(const PlayerData& data) = default;

    int32_t currentStageNumber = 1;
    int32_t gold = 0;
    int32_t token = 0;
    OrderedSet<std::string> openedCharacterHash;
    OrderedSet<std::string> collectedPlanetHash;
    std::string currentCharacterNumber = StartCharacterNumber;
    std::string randomDrawCharacterNumber;
    std::shared_ptr<PlayerRecordData> recordData;  // never null
    std::string nickName;
    int32_t preIntValue01 = 0, preIntValue02 = 0, preIntValue03 = 0, preIntValue04 = 0, preIntValue05 = 0,
            preIntValue06 = 0, preIntValue07 = 0, preIntValue08 = 0, preIntValue09 = 0;
    float preFloatValue01 = 0, preFloatValue02 = 0, preFloatValue03 = 0, preFloatValue04 = 0, preFloatValue05 = 0,
          preFloatValue06 = 0, preFloatValue07 = 0, preFloatValue08 = 0, preFloatValue09 = 0;
    std::string preStringValue01, preStringValue02, preStringValue03, preStringValue04, preStringValue05,
        preStringValue06, preStringValue07, preStringValue08, preStringValue09;

    // Member for member (floats bit for bit), the counters compared by value.
    bool SameContent(const PlayerData& o) const;

    void ToNrbf(nrbf::GraphBuilder& builder) const;
    static PlayerData FromNrbf(const nrbf::Graph& graph);
};

}  // namespace ob
