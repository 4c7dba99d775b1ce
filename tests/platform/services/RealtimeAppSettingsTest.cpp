// Where the game finds the room server: the app settings with orbit-server's defaults.
#include <gtest/gtest.h>

#include "platform/io/Settings.h"
#include "platform/services/RealtimeAppSettings.h"

namespace ob {
namespace {

TEST(RealtimeAppSettings, ReadsServerPortAndAppIdWithTheServersDefaults) {
    // An empty string is a real value here, unlike nullptr: the row with "" stores an empty app id
    // and still expects the default "orbit-breaker".
    struct Case {
        const char* server;  // nullptr: not set
        const char* port;
        const char* appId;
        std::string host;
        std::uint16_t expectedPort;
        std::string expectedAppId;
        bool problem;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "127.0.0.1", 7350, "orbit-breaker", false},
        {"rooms.example.org", nullptr, "other", "rooms.example.org", 7350, "other", false},
        {"10.0.0.2:9000", nullptr, nullptr, "10.0.0.2", 9000, "orbit-breaker", false},
        {"10.0.0.2:9000", "9100", "", "10.0.0.2", 9100, "orbit-breaker", false},  // the port setting wins
        {"10.0.0.2:70000", nullptr, nullptr, "10.0.0.2", 7350, "orbit-breaker", true},
        {nullptr, "0", nullptr, "127.0.0.1", 7350, "orbit-breaker", true},
        {nullptr, "12ab", nullptr, "127.0.0.1", 7350, "orbit-breaker", true},
    };
    for (const Case& c : cases) {
        // Settings are shared static state; without this, the port "9100" of one row would leak
        // into the next.
        Settings::Clear();
        if (c.server) Settings::Set(Settings::kRealtimeServer, c.server);
        if (c.port) Settings::Set(Settings::kRealtimePort, c.port);
        if (c.appId) Settings::Set(Settings::kRealtimeAppId, c.appId);
        std::string problem;
        const RealtimeSettings s = RealtimeSettingsFromApp(&problem);
        // A std::string must not be built from a null pointer, hence the "-".
        const std::string label = std::string(c.server ? c.server : "-") + " / " + (c.port ? c.port : "-");
        EXPECT_EQ(s.host, c.host) << label;
        EXPECT_EQ(s.port, c.expectedPort) << label;
        EXPECT_EQ(s.appId, c.expectedAppId) << label;
        EXPECT_EQ(s.appVersion, "1.0") << label;
        EXPECT_EQ(!problem.empty(), c.problem) << label << ": " << problem;
    }
    // Leaves nothing set for tests that run later in the same process.
    Settings::Clear();
}

}  // namespace
}  // namespace ob
