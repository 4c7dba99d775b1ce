/*
 * Reads the server's settings from a JSON file, derives connection limits from the process's
 * descriptor limit, and checks the resulting values. LoadFile() overwrites only the settings that
 * the file names, so whatever `out` held before serves as the default. It does not check ranges;
 * that is the job of Validate(). FitToDescriptors() has to run before a Server is constructed,
 * because the constructor passes both connection limits on to the admission control.
 */
#include "ServerSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace ob {

namespace {

// A missing key leaves `out` as it was. A value of the wrong JSON type throws, and LoadFile()
// turns that into its error message.
template <typename T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    if (j.contains(key)) out = j.at(key).get<T>();
}

}  // namespace

// Settings are assigned one by one, so after a failure in the middle `out` holds a mix of new and
// old values and should not be used.
bool ServerSettings::LoadFile(const std::string& path, ServerSettings& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open settings file " + path;
        return false;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) {
            error = "settings file " + path + " is not a JSON object";
            return false;
        }
        // A new setting needs an entry here as well as a Take() line below: without the entry a
        // file using it is refused, and without the Take() it is accepted but has no effect.
        static const char* known[] = {"address",
                                      "port",
                                      "appId",
                                      "acceptedVersions",
                                      "threads",
                                      "maxFrameBytes",
                                      "maxValues",
                                      "maxTextBytes",
                                      "maxNameBytes",
                                      "maxPlayersPerRoom",
                                      "maxConnections",
                                      "maxPendingPerAddress",
                                      "maxRooms",
                                      "requestsPerSecond",
                                      "requestBurst",
                                      "maxBacklog",
                                      "maxBacklogBytes",
                                      "maxBacklogTotalBytes",
                                      "maxQueuedBytes",
                                      "unreliableDropBytes",
                                      "idleTimeoutMs",
                                      "graceMs",
                                      "helloTimeoutMs",
                                      "shutdownGraceMs",
                                      "portFile",
                                      "webRoot",
                                      "logLevel",
                                      "rankingFile",
                                      "patternTable",
                                      "rankingMaxPointBuffPercent",
                                      "rankingMaxScore",
                                      "rankingMaxStage",
                                      "rankingSubmitIntervalMs",
                                      "rankingMaxTop",
                                      "redis",
                                      "nodeAddress",
                                      "nodeHeartbeatMs",
                                      "nodeTtlMs",
                                      "seatTicketMs",
                                      "redisTimeoutMs"};
        // Refusing unknown keys makes a misspelt name stop the load instead of quietly leaving the
        // default in force.
        for (const auto& item : j.items()) {
            bool found = false;
            for (const char* k : known) found = found || item.key() == k;
            if (!found) {
                error = "settings file " + path + ": unknown key \"" + item.key() + "\"";
                return false;
            }
        }
        Take(j, "address", out.address);
        Take(j, "port", out.port);
        Take(j, "appId", out.appId);
        Take(j, "acceptedVersions", out.acceptedVersions);
        Take(j, "threads", out.threads);
        Take(j, "maxFrameBytes", out.maxFrameBytes);
        Take(j, "maxValues", out.maxValues);
        Take(j, "maxTextBytes", out.maxTextBytes);
        Take(j, "maxNameBytes", out.maxNameBytes);
        Take(j, "maxPlayersPerRoom", out.maxPlayersPerRoom);
        Take(j, "maxConnections", out.maxConnections);
        Take(j, "maxPendingPerAddress", out.maxPendingPerAddress);
        Take(j, "maxRooms", out.maxRooms);
        Take(j, "requestsPerSecond", out.requestsPerSecond);
        Take(j, "requestBurst", out.requestBurst);
        Take(j, "maxBacklog", out.maxBacklog);
        Take(j, "maxBacklogBytes", out.maxBacklogBytes);
        Take(j, "maxBacklogTotalBytes", out.maxBacklogTotalBytes);
        Take(j, "maxQueuedBytes", out.maxQueuedBytes);
        Take(j, "unreliableDropBytes", out.unreliableDropBytes);
        Take(j, "idleTimeoutMs", out.idleTimeoutMs);
        Take(j, "graceMs", out.graceMs);
        Take(j, "helloTimeoutMs", out.helloTimeoutMs);
        Take(j, "shutdownGraceMs", out.shutdownGraceMs);
        Take(j, "portFile", out.portFile);
        Take(j, "webRoot", out.webRoot);
        Take(j, "logLevel", out.logLevel);
        Take(j, "rankingFile", out.rankingFile);
        // Must be read before the path is adjusted below. With the settings in conf/server.json,
        // "table.json" becomes conf/table.json, while an absolute path stays as written. A path
        // that `out` already held is left alone when the file does not name the key.
        Take(j, "patternTable", out.patternTable);
        // A table named in the file is found next to the file.
        if (j.contains("patternTable") && !out.patternTable.empty() &&
            std::filesystem::path(out.patternTable).is_relative())
            out.patternTable = (std::filesystem::path(path).parent_path() / out.patternTable).string();
        Take(j, "rankingMaxPointBuffPercent", out.rankingMaxPointBuffPercent);
        Take(j, "rankingMaxScore", out.rankingMaxScore);
        Take(j, "rankingMaxStage", out.rankingMaxStage);
        Take(j, "rankingSubmitIntervalMs", out.rankingSubmitIntervalMs);
        Take(j, "rankingMaxTop", out.rankingMaxTop);
        Take(j, "redis", out.redis);
        Take(j, "nodeAddress", out.nodeAddress);
        Take(j, "nodeHeartbeatMs", out.nodeHeartbeatMs);
        Take(j, "nodeTtlMs", out.nodeTtlMs);
        Take(j, "seatTicketMs", out.seatTicketMs);
        Take(j, "redisTimeoutMs", out.redisTimeoutMs);
    } catch (const std::exception& e) {
        // Malformed JSON and mismatched types both arrive here, as the library's exceptions derive
        // from std::exception.
        error = "settings file " + path + ": " + e.what();
        return false;
    }
    return true;
}

// Splits the process's descriptors between established connections and sockets that are still
// pending. With a limit of 1024, usable is 976; an unset maxConnections becomes 976 * 7 / 8 = 854,
// which leaves 122 for pending ones. A limit of 65536 hits the cap of 20000 connections.
void ServerSettings::FitToDescriptors(std::size_t descriptorLimit) {
    // Kept back for the listener, logs, the store and sockets between accept and upgrade.
    constexpr std::size_t kReserved = 48;
    // The comparison comes first because the subtraction is unsigned and would wrap for a small
    // limit. A limit of 56 or less counts as 8 usable, which gives 7 connections and 1 pending.
    const std::size_t usable = descriptorLimit > kReserved + 8 ? descriptorLimit - kReserved : 8;
    // Zero means "not configured"; a configured number is kept even if it exceeds what is usable.
    // In that case pending sockets are allowed an eighth of the usable count, so 5000 connections
    // under a limit of 1024 still give 122. At least one is allowed in either case.
    if (maxConnections == 0) maxConnections = std::min<std::size_t>(20000, usable * 7 / 8);
    maxPendingTotal = usable > maxConnections ? std::max<std::size_t>(1, usable - maxConnections)
                                              : std::max<std::size_t>(1, usable / 8);
}

// Reports the first rule that fails and leaves `error` untouched when all hold. The Redis timings
// are checked only when Redis is set: a heartbeat of 1000 ms then needs a nodeTtlMs of at least
// 2000. The lower bound on rankingMaxTop matters to the ranking page, which clamps the requested
// count to it and would otherwise ask for zero rows.
bool ServerSettings::Validate(std::string& error) const {
    if (appId.empty()) error = "appId must not be empty";
    else if (acceptedVersions.empty()) error = "acceptedVersions must list at least one version";
    else if (maxFrameBytes < 64 || maxFrameBytes > 60000) error = "maxFrameBytes must be within 64..60000";
    else if (maxValues < 1 || maxValues > 255) error = "maxValues must be within 1..255";
    else if (maxTextBytes < 1 || maxTextBytes > 60000) error = "maxTextBytes must be within 1..60000";
    else if (maxNameBytes < 1 || maxNameBytes > 255) error = "maxNameBytes must be within 1..255";
    else if (maxPlayersPerRoom < 1 || maxPlayersPerRoom > 250) error = "maxPlayersPerRoom must be within 1..250";
    else if (requestsPerSecond <= 0 || requestBurst < 1) error = "requestsPerSecond and requestBurst must be positive";
    else if (maxBacklog < 16) error = "maxBacklog must be at least 16";
    else if (maxBacklogBytes < 4096 || maxBacklogTotalBytes < 4096)
        error = "maxBacklogBytes and maxBacklogTotalBytes must be at least 4096";
    else if (maxPendingPerAddress < 1) error = "maxPendingPerAddress must be at least 1";
    else if (maxQueuedBytes < 4096 || unreliableDropBytes > maxQueuedBytes)
        error = "maxQueuedBytes must be at least 4096 and not below unreliableDropBytes";
    else if (idleTimeoutMs < 100) error = "idleTimeoutMs must be at least 100";
    else if (helloTimeoutMs < 100) error = "helloTimeoutMs must be at least 100";
    else if (rankingMaxPointBuffPercent < 0 || rankingMaxScore < 0 || rankingMaxTop < 1 || rankingMaxTop > 1000)
        error = "ranking limits must not be negative and rankingMaxTop must be within 1..1000";
    else if (!redis.empty() && (nodeHeartbeatMs < 50 || nodeTtlMs < 2 * nodeHeartbeatMs))
        error = "nodeHeartbeatMs must be at least 50 and nodeTtlMs at least twice of it";
    else if (!redis.empty() && seatTicketMs < 100) error = "seatTicketMs must be at least 100";
    else if (!redis.empty() && (redisTimeoutMs < 50 || redisTimeoutMs > 60000))
        error = "redisTimeoutMs must be within 50..60000";
    else if (logLevel != "debug" && logLevel != "info" && logLevel != "warn" && logLevel != "error")
        error = "logLevel must be debug, info, warn or error";
    else return true;
    // Reached from each failing branch above; only the final else returns true.
    return false;
}

}  // namespace ob
