// Settings: the addresses, identifiers and switches that are not scene data or table content
// (the network check's address, the rewarded-video game id, the analytics endpoint, the room
// server). Read once at start-up from a JSON object of strings, then overridden by flags; code
// reads them by name with a default. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace ob {

class Settings {
public:
    // Names of the settings the game reads.
    static constexpr const char* kNetworkCheckUrl = "networkCheckUrl";
    static constexpr const char* kAdGameId = "adGameId";
    static constexpr const char* kAdsMode = "ads";
    static constexpr const char* kAnalyticsEndpoint = "analyticsEndpoint";
    static constexpr const char* kRealtimeServer = "realtimeServer";
    static constexpr const char* kRealtimeAppId = "realtimeAppId";
    static constexpr const char* kRealtimePort = "realtimePort";
    // "sync" writes saves on the main thread at the end of the frame instead of a writer thread.
    static constexpr const char* kSaveWriter = "saveWriter";

    // Reads a file like {"networkCheckUrl": "http://127.0.0.1:7350/health"}; values must be strings
    // (numbers and booleans are taken as their text). False with `error` on a missing or bad file.
    static bool Load(const std::filesystem::path& file, std::string& error);
    static void Set(const std::string& name, std::string value);
    static std::string Get(const std::string& name, const std::string& fallback = "");
    static bool Has(const std::string& name);
    static void Clear();

private:
    static std::map<std::string, std::string>& Values();
};

}  // namespace ob
