/*
 * Builds the connection settings in layers, each overriding the one before: built-in defaults, in
 * the browser the page's own host and port, then the stored server text, and last the stored port.
 * An unusable port leaves what the earlier layers gave, and the reason goes to the caller.
 */
#include "platform/services/RealtimeAppSettings.h"

#include <charconv>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "platform/io/Settings.h"

namespace ob {

namespace {

std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "7350x" stops before the end and "70000" is out of range,
    // so both give nullopt, as does empty text.
    if (ec != std::errc{} || p != end || value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

RealtimeSettings RealtimeSettingsFromApp(std::string* problem) {
    RealtimeSettings s;
    s.host = kDefaultRealtimeHost;
    s.port = kDefaultRealtimePort;
#ifdef __EMSCRIPTEN__
    // In the browser the rooms are on the server that gave the page (one origin).
    s.host = emscripten_run_script_string("location.hostname");
    if (const auto port =
            ParsePort(emscripten_run_script_string("location.port || (location.protocol === 'https:' ? '443' : '80')")))
        s.port = *port;
#endif
    s.appId = Settings::Get(Settings::kRealtimeAppId, kDefaultRealtimeAppId);
    if (s.appId.empty()) s.appId = kDefaultRealtimeAppId;
    s.appVersion = kRealtimeAppVersion;
    std::string why;
    std::string server = Settings::Get(Settings::kRealtimeServer);
    // "myhost:8000" gives host and port; ":8000" leaves the host part empty, so only the port
    // changes.
    if (const auto colon = server.rfind(':'); colon != std::string::npos) {
        if (const auto port = ParsePort(server.substr(colon + 1))) s.port = *port;
        else why = "realtimeServer \"" + server + "\" has no usable port";
        server.resize(colon);
    }
    if (!server.empty()) s.host = server;
    // Read last, so this port wins over one in the server text; if both are unusable, this reason
    // replaces the other.
    if (Settings::Has(Settings::kRealtimePort)) {
        const std::string text = Settings::Get(Settings::kRealtimePort);
        if (const auto port = ParsePort(text)) s.port = *port;
        else why = "realtimePort \"" + text + "\" is not a port (1..65535)";
    }
    if (problem) *problem = why;
    return s;
}

}  // namespace ob
