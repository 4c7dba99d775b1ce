// The settings the composed scenes hand to their controllers: the room server's health address
// for the start-up's network check and the rewarded-video service's game identifier. They come
// from the app's settings (file and flags) when given there; the defaults below stand otherwise.
#pragma once

#include <string>

#include "platform/io/Settings.h"

namespace ob {

inline constexpr const char* kDefaultNetworkCheckAddress = "http://127.0.0.1:7350/health";
inline constexpr const char* kDefaultAdGameId = "orbit-breaker";

struct SceneSettings {
    std::string networkCheckAddress = kDefaultNetworkCheckAddress;
    std::string adGameId = kDefaultAdGameId;

    static SceneSettings FromAppSettings() {
        SceneSettings s;
        s.networkCheckAddress = Settings::Get(Settings::kNetworkCheckUrl, kDefaultNetworkCheckAddress);
        s.adGameId = Settings::Get(Settings::kAdGameId, kDefaultAdGameId);
        return s;
    }
};

}  // namespace ob
