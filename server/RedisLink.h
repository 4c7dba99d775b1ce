// orbit-server's link to Redis when several nodes share one store (`--redis URL`). The node
// registers itself under ob:node:<id> (its address for clients) and keeps the key alive with a
// heartbeat; each of its rooms is a hash ob:room:<name> (node, open, players, max) with the same
// expiry, refreshed by the heartbeat, so the rooms of a node that dies leave the directory on
// their own. Changes are queued by the lobby without waiting and applied by the link's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct redisContext;
struct redisReply;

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
    // A blocking connection with a one-second time-out on every call, its database selected
    // (null with a message when Redis cannot be reached).
    static redisContext* Open(const Url& url, std::string& error);
    // One command, its arguments binary-safe; null when the connection failed.
    static redisReply* Call(redisContext* ctx, const std::vector<std::string>& args);

    // A seat held for a redirected player's ticket goes back after `ticketMs` unclaimed.
    RedisLink(Url url, std::string nodeId, std::string nodeAddress, unsigned heartbeatMs, unsigned ttlMs,
              unsigned ticketMs = 15000);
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
    // A seat of one of this node's rooms was given up (the room goes on).
    void SeatFreed(const std::string& name);
    // Which node holds the seat of a session token, kept as ob:seat:<SHA-1 of the token> (never
    // the token itself) so that a rejoin that reaches another node can say what became of it.
    void SeatTaken(const std::string& token);
    void SeatGone(const std::string& token);
    // The node that held `token`'s seat (empty when none is known) and whether it is alive.
    // Blocking.
    bool SeatOwner(const std::string& token, std::string& node, bool& alive, std::string& error);

    // Matching over every node, as one script on Redis: a seat in the oldest open room with
    // room for one more (when `search`), or else a new room `newName` on this node (none when it
    // is empty; NameTaken when any node has a room of that name). A seat on another node comes
    // with `ticket` stored for that node to honour; unclaimed, the seat is freed by that node's
    // heartbeat once the ticket has expired. Blocking.
    struct Match {
        enum Kind { Joined, Created, NameTaken, NoRoom } kind = NoRoom;
        std::string room, node, address;
    };
    bool MatchRoom(const std::string& newName, unsigned maxPlayers, const std::string& ticket, bool search, Match& out,
                   std::string& error);
    // The room a ticket handed out for this node leads to (each ticket works once). Blocking.
    bool ClaimTicket(const std::string& ticket, std::string& room, std::string& error);

private:
    struct Change {
        std::string name;
        bool removed = false;
        bool seatFreed = false;
        bool seatRecord = false;  // name is a seat key: set to this node (or deleted when removed)
        std::int64_t createdMs = 0;
        bool open = false;
        unsigned players = 0, maxPlayers = 0;
    };
    bool Connect(std::string& error);
    bool OpenCallLink(std::string& error);  // under _callMutex
    // Sends every command as one pipeline; false when the link failed (it reconnects later).
    bool Run(const std::vector<std::vector<std::string>>& commands);
    void Loop();

    const Url _url;
    const std::string _nodeId, _nodeAddress;
    const std::chrono::milliseconds _heartbeat, _ttl;
    const unsigned _ticketMs;

    redisContext* _ctx = nullptr;  // the link thread's only (Start and Stop run before and after it)
    std::mutex _callMutex;
    redisContext* _callCtx = nullptr;      // matching calls from the sessions' threads, under _callMutex
    std::map<std::string, Change> _rooms;  // link thread: rooms of this node in the directory

    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Change> _changes;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace ob
