// Everything orbit-server can be told: where to listen, which application and versions it
// serves, limits and time-outs. Read from a JSON settings file, then overridden by flags
// (main.cpp). Times are milliseconds; sizes are bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ob {

struct ServerSettings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string appId = "orbit-breaker";
    std::vector<std::string> acceptedVersions = {"1.0"};
    unsigned threads = 0;  // 0: one per core the process may run on

    std::size_t maxFrameBytes = 4096;  // larger frames are refused with an error
    std::size_t maxValues = 32;
    std::size_t maxTextBytes = 256;
    std::size_t maxNameBytes = 32;
    unsigned maxPlayersPerRoom = 16;
    std::size_t maxConnections = 0;         // greeted players; 0: what the descriptor limit allows
    std::size_t maxPendingPerAddress = 64;  // connections of one address that have not said hello
    std::size_t maxRooms = 20000;

    double requestsPerSecond = 100;                 // sustained rate of requests per client
    double requestBurst = 200;                      // bucket size: a game's burst stays below it
    std::size_t maxBacklog = 2048;                  // unacknowledged reliable events kept per seat
    std::size_t maxBacklogBytes = 256 * 1024;       // ... and their bytes
    std::size_t maxBacklogTotalBytes = 256u << 20;  // every seat's backlog together
    std::size_t maxQueuedBytes = 1 << 20;           // a client that falls this far behind is cut off
    std::size_t unreliableDropBytes = 64 * 1024;    // above this queue, unreliable events are dropped

    unsigned idleTimeoutMs = 10000;  // a peer silent this long is dropped (pinged at half)
    unsigned graceMs = 20000;        // how long a dropped player's seat is kept
    unsigned helloTimeoutMs = 5000;
    unsigned shutdownGraceMs = 2000;  // time given to clients to read the shutdown notice

    // The online ranking: an SQLite file ("" turns the ranking off), the game's pattern table
    // for the highest score a stage can give (without it: rankingMaxScore up to rankingMaxStage).
    std::string rankingFile = "orbit-ranking.sqlite";
    std::string patternTable;
    double rankingMaxPointBuffPercent = 100;
    std::int64_t rankingMaxScore = 100000000;
    std::uint32_t rankingMaxStage = 100000;
    unsigned rankingSubmitIntervalMs = 1000;  // per connection
    unsigned rankingMaxTop = 100;

    // Several nodes on one Redis (redis://HOST[:PORT][/DB]; "" runs alone). The node's address
    // as clients reach it (default: the listen address and port), its heartbeat and the expiry
    // of its registration and rooms when the heartbeat stops.
    std::string redis;
    std::string nodeAddress;
    unsigned nodeHeartbeatMs = 1000;
    unsigned nodeTtlMs = 3000;
    unsigned seatTicketMs = 15000;  // a redirected player's seat is held this long for its claim
    // A Redis reply slower than this breaks the link (it is tried again); a call waiting in the
    // link's queue past twice this fails.
    unsigned redisTimeoutMs = 1000;

    std::string webRoot;   // when set, the browser build's files are served from this folder
    std::string portFile;  // when set, the bound port is written here at start
    std::string logLevel = "info";

    // Reads a JSON object; unknown keys and bad values are errors (message in `error`).
    static bool LoadFile(const std::string& path, ServerSettings& out, std::string& error);
    // Fills the limits left at 0 from the descriptor limit the process runs with: players, and
    // connections still on their way to a hello, together stay below it, so a client past the
    // maximum is told ServerFull instead of waiting in the listen backlog.
    void FitToDescriptors(std::size_t descriptorLimit);
    // Connections without a hello, from every address together (set by FitToDescriptors).
    std::size_t maxPendingTotal = 4096;

    // Checks ranges; false with a message when a value cannot work.
    bool Validate(std::string& error) const;
};

}  // namespace ob
