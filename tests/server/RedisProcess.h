// Starts a real redis-server for one test on a free loopback port (no persistence, its files in
// a fresh temporary folder) and offers a plain command call for the test to look at the store.
// The destructor stops it and removes the folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct redisContext;

namespace ob::test {

class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    std::uint16_t Port() const { return _port; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }
    // The reply as text: a string or number as it is, an array as its elements joined by '\n',
    // nil as "(nil)", an error as "ERR ...".
    std::string Command(const std::vector<std::string>& args);
    // Freezes the server (SIGSTOP) so every call to it waits, and lets it go on (SIGCONT).
    void Pause();
    void Resume();
    // Stops the server (its data is gone with it), and starts a fresh one on the same port.
    void Stop();
    void Restart();

private:
    // Starts redis-server on _port; false when it did not come up (the port taken meanwhile).
    bool Spawn();

    std::string _dir;
    pid_t _pid = -1;
    std::uint16_t _port = 0;
    redisContext* _ctx = nullptr;
};

}  // namespace ob::test
