// The settings the composed scenes hand to their controllers. Until the app reads a settings
// file, the defaults below are the values: the room server's health address for the start-up's
// network check, and the rewarded-video service's game identifier.
#pragma once

#include <string>

namespace ob {

inline constexpr const char* kDefaultNetworkCheckAddress = "http://127.0.0.1:7350/health";
inline constexpr const char* kDefaultAdGameId = "orbit-breaker";

struct SceneSettings {
    std::string networkCheckAddress = kDefaultNetworkCheckAddress;
    std::string adGameId = kDefaultAdGameId;
    // The frame-time overlay (development builds show it by default).
    bool showFrameTime = false;
};

}  // namespace ob
