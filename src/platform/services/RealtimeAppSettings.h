// Where the game finds the room server: the app settings "realtimeServer" ("host" or
// "host:port"), "realtimePort" and "realtimeAppId", with orbit-server's own defaults
// (127.0.0.1, 7350, "orbit-breaker"; in the browser the page's own host and port) for what is
// not set. Every part of the game that connects (the versus mode, the online ranking) reads
// them here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/RealtimeClient.h"

namespace ob {

inline constexpr const char* kDefaultRealtimeHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultRealtimePort = 7350;
inline constexpr const char* kDefaultRealtimeAppId = "orbit-breaker";
// The version the game announces; the server accepts the versions it is configured with.
inline constexpr const char* kRealtimeAppVersion = "1.0";

// The settings to connect with. An unusable port leaves the default port in place and says why
// in `problem` (empty when everything was usable).
RealtimeSettings RealtimeSettingsFromApp(std::string* problem = nullptr);

}  // namespace ob
