// The player's lifetime counters, kept inside the stored PlayerData record. Both dates are the
// local time of creation and never change; the data controller adds to the counters.
#pragma once

#include <cstdint>
#include <string>

#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"
#include "data/nrbf/GraphView.h"
#include "platform/core/DateTime.h"

namespace ob {

class PlayerRecordData {
public:
    static constexpr const char* ClassName = "PlayerRecordData";

    PlayerRecordData();
    PlayerRecordData(const PlayerRecordData& data) = default;
    PlayerRecordData& operator=(const PlayerRecordData& data) = default;

    DateTime createDate;
    DateTime lastConnectDate;
    int32_t earnGold = 0;
    int32_t useGold = 0;
    int32_t earnToken = 0;
    int32_t useToken = 0;
    int32_t breakCount = 0;
    int32_t failCount = 0;
    int32_t playCount = 0;
    int32_t lottoCount = 0;
    int32_t maximumScore = 0;
    int32_t maxComboCount = 0;
    int32_t preIntValue01 = 0, preIntValue02 = 0, preIntValue03 = 0, preIntValue04 = 0, preIntValue05 = 0,
            preIntValue06 = 0, preIntValue07 = 0, preIntValue08 = 0, preIntValue09 = 0;
    float preFloatValue01 = 0, preFloatValue02 = 0, preFloatValue03 = 0, preFloatValue04 = 0, preFloatValue05 = 0,
          preFloatValue06 = 0, preFloatValue07 = 0, preFloatValue08 = 0, preFloatValue09 = 0;
    std::string preStringValue01, preStringValue02, preStringValue03, preStringValue04, preStringValue05,
        preStringValue06, preStringValue07, preStringValue08, preStringValue09;

    bool operator==(const PlayerRecordData& o) const;

    // The record as a nested object of a stored graph, and back.
    nrbf::Value ToNrbfValue(nrbf::GraphBuilder& builder) const;
    static PlayerRecordData FromNrbfObject(const nrbf::GraphView& view, const nrbf::Object& object);
};

}  // namespace ob
