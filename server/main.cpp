// orbit-server: the realtime room service of Orbit Breaker's versus mode.
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#include <vector>

#include "Server.h"
#include "ServerLog.h"

// One worker per core this process may run on (taskset, cgroup cpusets), not per core of the
// machine: more threads than cores only trade places on them.
static unsigned UsableCores() {
#if defined(__linux__)
    // The affinity mask holds only the CPUs this process may use: pinned to 4 of 16 cores, it
    // gives 4. When the call fails, the count below is used.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // hardware_concurrency() may return 0 when the count is unknown; main would then create no
    // context and have no contexts[0], hence at least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Settings are settled in order: defaults, settings file, command line, validation, then the fit
// to the descriptor limit. After that the server starts and the main thread serves as the first
// worker until its context runs out of work. Exit code 2 means bad settings, 1 a failed start or
// port file, 0 a normal end; CLI11 picks the code for flags it rejects.
int main(int argc, char** argv) {
    using namespace ob;
    CLI::App app{"orbit-server: realtime rooms for Orbit Breaker's versus mode"};
    std::string settingsPath;
    // Flags are parsed into a separate object because the settings file is read later; bound
    // straight to settings, they would be overwritten by the file.
    ServerSettings cli;
    std::vector<std::string> versions;
    app.add_option("-c,--settings", settingsPath, "JSON settings file")->check(CLI::ExistingFile);
    auto* address = app.add_option("--address", cli.address, "listen address (default 127.0.0.1)");
    auto* port = app.add_option("--port", cli.port, "listen port (0 picks a free one)");
    auto* appId = app.add_option("--app-id", cli.appId, "application identifier clients must present");
    auto* versionOpt = app.add_option("--accept-version", versions, "accepted application version (repeatable)");
    auto* threads = app.add_option("--threads", cli.threads, "worker threads (0: one per core it may run on)");
    auto* idle = app.add_option("--idle-timeout-ms", cli.idleTimeoutMs, "drop a peer silent this long");
    auto* grace = app.add_option("--grace-ms", cli.graceMs, "keep a dropped player's seat this long");
    auto* rate = app.add_option("--requests-per-second", cli.requestsPerSecond, "sustained requests per client");
    auto* burst = app.add_option("--request-burst", cli.requestBurst, "request burst per client");
    auto* maxConn = app.add_option("--max-connections", cli.maxConnections,
                                   "greeted player limit (default: what the descriptor limit allows)");
    auto* maxPending = app.add_option("--max-pending-per-address", cli.maxPendingPerAddress,
                                      "connections of one address without a hello yet");
    auto* maxRooms = app.add_option("--max-rooms", cli.maxRooms, "room limit");
    auto* portFile = app.add_option("--port-file", cli.portFile, "write the bound port to this file");
    auto* webRoot = app.add_option("--web-root", cli.webRoot, "serve the browser build's files from this folder");
    auto* redis = app.add_option("--redis", cli.redis, "redis://HOST[:PORT][/DB]: run as one of several nodes");
    auto* nodeAddress = app.add_option("--node-address", cli.nodeAddress, "HOST:PORT clients reach this node at");
    auto* rankingFile = app.add_option("--ranking-file", cli.rankingFile, "SQLite file of the ranking (\"\": off)");
    auto* patternTable = app.add_option("--pattern-table", cli.patternTable,
                                        "the game's PatternLevelData.csv, for the highest score of each stage");
    auto* logLevel = app.add_option("--log-level", cli.logLevel, "debug, info, warn or error");
    CLI11_PARSE(app, argc, argv);

    ServerSettings settings;
    std::string error;
    if (!settingsPath.empty() && !ServerSettings::LoadFile(settingsPath, settings, error)) {
        std::fprintf(stderr, "orbit-server: %s\n", error.c_str());
        return 2;
    }
    // Flags given on the command line win over the settings file.
    if (*address) settings.address = cli.address;
    // An option tests true when it appeared on the command line, whatever its value. With port
    // 7000 in the file, --port 0 still wins and asks for a free port.
    if (*port) settings.port = cli.port;
    if (*appId) settings.appId = cli.appId;
    // Replaces the list from the file rather than adding to it.
    if (*versionOpt) settings.acceptedVersions = versions;
    if (*threads) settings.threads = cli.threads;
    if (*idle) settings.idleTimeoutMs = cli.idleTimeoutMs;
    if (*grace) settings.graceMs = cli.graceMs;
    if (*rate) settings.requestsPerSecond = cli.requestsPerSecond;
    if (*burst) settings.requestBurst = cli.requestBurst;
    if (*maxConn) settings.maxConnections = cli.maxConnections;
    if (*maxPending) settings.maxPendingPerAddress = cli.maxPendingPerAddress;
    if (*maxRooms) settings.maxRooms = cli.maxRooms;
    if (*portFile) settings.portFile = cli.portFile;
    if (*webRoot) settings.webRoot = cli.webRoot;
    if (*redis) settings.redis = cli.redis;
    if (*nodeAddress) settings.nodeAddress = cli.nodeAddress;
    if (*rankingFile) settings.rankingFile = cli.rankingFile;
    if (*patternTable) settings.patternTable = cli.patternTable;
    if (*logLevel) settings.logLevel = cli.logLevel;
    // Validated after the merge, so the check sees the combination that will run.
    if (!settings.Validate(error)) {
        std::fprintf(stderr, "orbit-server: bad settings: %s\n", error.c_str());
        return 2;
    }
    // Set before the server starts, so its first messages already obey the level. A name matching
    // none of the three means Info.
    ServerLog::SetLevel(settings.logLevel == "debug"   ? ServerLogLevel::Debug
                        : settings.logLevel == "warn"  ? ServerLogLevel::Warn
                        : settings.logLevel == "error" ? ServerLogLevel::Error
                                                       : ServerLogLevel::Info);

    // Each player is a socket: take every descriptor the hard limit allows.
    rlimit lim{};
    // Raising the soft limit up to the hard one needs no privilege. A refused raise is not fatal,
    // since the limit is read again below.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    std::size_t descriptors = 1024;
    // An unlimited count becomes 1 << 20 = 1048576, so that FitToDescriptors gets a finite number.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) descriptors = lim.rlim_cur;
    else if (lim.rlim_cur == RLIM_INFINITY) descriptors = 1 << 20;
    settings.FitToDescriptors(descriptors);
    const unsigned threadCount = settings.threads ? settings.threads : UsableCores();
    // One single-threaded io_context per worker: a connection's handlers never need a strand.
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
    std::vector<boost::asio::io_context*> contextPtrs;
    for (unsigned i = 0; i < threadCount; ++i) {
        // The hint 1 tells Asio that a single thread runs this context, which the thread loop
        // below keeps to. io_context can be neither copied nor moved, so the vector holds
        // pointers; contexts is declared before server and so outlives it.
        contexts.push_back(std::make_unique<boost::asio::io_context>(1));
        contextPtrs.push_back(contexts.back().get());
    }
    boost::asio::io_context& io = *contexts[0];
    Server server(contextPtrs, settings);
    if (!server.Start(error)) {
        std::fprintf(stderr, "orbit-server: %s\n", error.c_str());
        return 1;
    }
    if (!settings.portFile.empty()) {
        // Written to a temporary name and renamed, so a reader never sees a partial number.
        const std::string tmp = settings.portFile + ".tmp";
        { std::ofstream(tmp) << server.Port() << "\n"; }
        // The temporary stream is closed at the end of its statement, before the rename. The
        // temporary name lies in the same folder because rename cannot cross file systems.
        if (std::rename(tmp.c_str(), settings.portFile.c_str()) != 0) {
            std::fprintf(stderr, "orbit-server: cannot write port file %s\n", settings.portFile.c_str());
            return 1;
        }
    }
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // Runs as an ordinary handler on the main thread inside io.run(), not in signal context, so it
    // may lock and allocate. The pending wait also keeps io.run() from returning for lack of work.
    // ec is set when the wait is cancelled.
    signals.async_wait([&](const boost::system::error_code& ec, int sig) {
        if (!ec) server.Stop(sig == SIGTERM ? "server is shutting down (SIGTERM)" : "server is shutting down (SIGINT)");
    });
    {
        std::string f;
        ServerLog::Field(f, "address", settings.address);
        // The port really bound, which differs from settings.port when that is 0.
        ServerLog::Field(f, "port", static_cast<long long>(server.Port()));
        ServerLog::Field(f, "threads", static_cast<long long>(threadCount));
        ServerLog::Field(f, "max_players", static_cast<long long>(settings.maxConnections));
        ServerLog::Field(f, "descriptors", static_cast<long long>(descriptors));
        ServerLog::Field(f, "app_id", settings.appId);
        ServerLog::Write(ServerLogLevel::Info, "listening", f);
    }
    std::vector<std::thread> pool;
    // Starts at 1 because contexts[0] belongs to the main thread; with one thread the pool stays
    // empty. i is captured by value, as the loop changes it while threads start.
    for (unsigned i = 1; i < threadCount; ++i) pool.emplace_back([&contexts, i] { contexts[i]->run(); });
    io.run();
    // Destroying a joinable std::thread terminates the program, and the workers still use
    // contexts, so they are awaited before main's locals go.
    for (auto& t : pool) t.join();
    signals.cancel();
    ServerLog::Write(ServerLogLevel::Info, "stopped");
    return 0;
}
