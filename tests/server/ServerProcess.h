// Starts a real orbit-server for one test: settings (test time-outs plus overrides) in a fresh
// temporary folder, a free port chosen by the server and read back from its port file, its log
// in that folder. The destructor stops it with SIGTERM (SIGKILL if it hangs).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/RealtimeClient.h"

namespace ob::test {

class ServerProcess {
public:
    // `descriptorLimit` > 0 runs the server under that RLIMIT_NOFILE (soft and hard).
    explicit ServerProcess(const nlohmann::json& overrides = nlohmann::json::object(), int descriptorLimit = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Running() const { return _pid > 0; }
    std::uint16_t Port() const { return _port; }
    RealtimeSettings ClientSettings(const std::string& version = "1.0") const;
    // Sends SIGTERM and waits; returns the exit status (-1 on a signal death or time-out).
    int Terminate(int timeoutMs = 5000);
    // SIGKILL: the node dies without a word to anyone.
    void Kill();
    std::string Log() const;
    // A plain HTTP GET against the server; returns "<status>\n<body>".
    std::string HttpGet(const std::string& target) const;
    // One value of GET /metrics (-1 when it is not there).
    long long Metric(const std::string& name) const;

    static std::string BinaryPath();

private:
    void Start(const nlohmann::json& overrides);

    std::string _dir;
    pid_t _pid = -1;
    int _descriptorLimit = 0;
    std::uint16_t _port = 0;
};

}  // namespace ob::test
