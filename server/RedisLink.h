// orbit-server's link to Redis when several nodes share one store (`--redis URL`). The node
// registers itself under ob:node:<id> (its address for clients) and keeps the key alive with a
// heartbeat; each of its rooms is a hash ob:room:<name> (node, open, players, max) with the same
// expiry, refreshed by the heartbeat, so the rooms of a node that dies leave the directory on
// their own. Changes are queued by the lobby without waiting and applied by the link's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct redisContext;

namespace ob {

class RedisLink {
public:
    struct Url {
        std::string host = "127.0.0.1";
        std::uint16_t port = 6379;
        unsigned db = 0;
    };
    // redis://HOST[:PORT][/DB]
    static bool ParseUrl(const std::string& text, Url& out, std::string& error);

    RedisLink(Url url, std::string nodeId, std::string nodeAddress, unsigned heartbeatMs, unsigned ttlMs);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects and registers the node (false with a message when Redis cannot be used), then
    // starts the heartbeat thread.
    bool Start(std::string& error);
    // Takes the node and its rooms out of the directory and stops the thread.
    void Stop();

    const std::string& NodeId() const { return _nodeId; }

    // Thread-safe and non-blocking.
    void RoomChanged(const std::string& name, bool open, unsigned players, unsigned maxPlayers);
    void RoomRemoved(const std::string& name);

private:
    struct Change {
        std::string name;
        bool removed = false;
        bool open = false;
        unsigned players = 0, maxPlayers = 0;
    };
    bool Connect(std::string& error);
    // Sends every command as one pipeline; false when the link failed (it reconnects later).
    bool Run(const std::vector<std::vector<std::string>>& commands);
    void Loop();

    const Url _url;
    const std::string _nodeId, _nodeAddress;
    const std::chrono::milliseconds _heartbeat, _ttl;

    redisContext* _ctx = nullptr;  // the link thread's only (Start and Stop run before and after it)
    std::map<std::string, Change> _rooms;  // link thread: rooms of this node in the directory

    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Change> _changes;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace ob
