// orbit-server's link to Redis when several nodes share one store (`--redis URL`). The node
// registers itself under ob:node:<id> (its address for clients) and keeps the key alive with a
// heartbeat; each of its rooms is a hash ob:room:<name> (node, open, players, max) with the same
// expiry, refreshed by the heartbeat, so the rooms of a node that dies leave the directory on
// their own.
// The link owns one connection and one thread: the room worker threads never wait for Redis.
// Directory changes and calls (matching, tickets, the ranking) go into one queue without
// waiting, are sent in the order they were queued, as one pipeline for all that queued up, and
// a call's answer is handed to its completion on the link's thread (the caller posts it back to
// its own loop). A call is answered within about a second either way: one that waited past its
// deadline, that finds the link down or the queue full, fails with a reason. A lost link is
// retried with a growing pause, logged once per outage, and written again in full when back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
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
    // A blocking connection with a time-out on connecting and on every reply, its database
    // selected (null with a message when Redis cannot be reached).
    static redisContext* Open(const Url& url, std::string& error, unsigned timeoutMs = 1000);
    // One command, its arguments binary-safe; null when the connection failed.
    static redisReply* Call(redisContext* ctx, const std::vector<std::string>& args);

    // A seat held for a redirected player's ticket goes back after `ticketMs` unclaimed. A reply
    // slower than `replyTimeoutMs` breaks the link; a call still queued after `callTimeoutMs`
    // fails; at most `maxQueuedCalls` wait at once.
    RedisLink(Url url, std::string nodeId, std::string nodeAddress, unsigned heartbeatMs, unsigned ttlMs,
              unsigned ticketMs = 15000, unsigned replyTimeoutMs = 1000, unsigned callTimeoutMs = 2000,
              std::size_t maxQueuedCalls = 20000);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects and registers the node (false with a message when Redis cannot be used), then
    // starts the link's thread.
    bool Start(std::string& error);
    // Runs what is queued, takes the node and its rooms out of the directory and stops the
    // thread; later calls fail at once.
    void Stop();

    const std::string& NodeId() const { return _nodeId; }

    // The directory's changes: thread-safe, never waiting, applied in the order they come.
    void RoomChanged(const std::string& name, bool open, unsigned players, unsigned maxPlayers);
    void RoomRemoved(const std::string& name);
    // A seat of one of this node's rooms was given up (the room goes on).
    void SeatFreed(const std::string& name);
    // Which node holds the seat of a session token, kept as ob:seat:<SHA-1 of the token> (never
    // the token itself) so that a rejoin that reaches another node can say what became of it.
    void SeatTaken(const std::string& token);
    void SeatGone(const std::string& token);

    // Calls: thread-safe and never waiting; `done` runs on the link's thread (or at once when
    // the call cannot be queued). The replies of the commands, in order, or null and a reason
    // (`outage` true when Redis could not be asked or did not answer, false for a refused command).
    struct Failure {
        std::string reason;
        bool outage = true;
    };
    using Done = std::function<void(const std::vector<redisReply*>* replies, const Failure& failure)>;
    void Call(std::vector<std::vector<std::string>> commands, Done done);

    // The node that held `token`'s seat (empty when none is known) and whether it is alive.
    using SeatOwnerDone = std::function<void(bool ok, std::string node, bool alive, Failure failure)>;
    void SeatOwner(const std::string& token, SeatOwnerDone done);

    // Matching over every node, as one script on Redis: a seat in the oldest open room with
    // room for one more (when `search`), or else a new room `newName` on this node (none when it
    // is empty; NameTaken when any node has a room of that name). A seat on another node comes
    // with `ticket` stored for that node to honour; unclaimed, the seat is freed by that node's
    // heartbeat once the ticket has expired.
    struct Match {
        enum Kind { Joined, Created, NameTaken, NoRoom } kind = NoRoom;
        std::string room, node, address;
    };
    using MatchDone = std::function<void(bool ok, Match match, Failure failure)>;
    void MatchRoom(const std::string& newName, unsigned maxPlayers, const std::string& ticket, bool search,
                   MatchDone done);
    // The room a ticket handed out for this node leads to (empty when unknown, used or expired;
    // each ticket works once).
    using ClaimDone = std::function<void(bool ok, std::string room, Failure failure)>;
    void ClaimTicket(const std::string& ticket, ClaimDone done);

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
    // One entry of the queue: a change, or a call with its commands and completion.
    struct Item {
        Change change;
        std::vector<std::vector<std::string>> commands;
        Done done;  // empty for a change
        std::chrono::steady_clock::time_point deadline{};
    };
    bool Connect(std::string& error);
    void Queue(Item item);
    // Sends every command as one pipeline and hands each call its replies; false when the
    // link failed (the calls not answered yet fail with `failure`).
    struct Pending {
        std::vector<std::string> args;
        Done* done = nullptr;  // the call whose last command this is, if any
        bool call = false;     // part of a call (else a change of the directory)
    };
    bool Run(std::vector<Pending>& commands, const Failure& failure);
    void Loop();

    const Url _url;
    const std::string _nodeId, _nodeAddress;
    const std::chrono::milliseconds _heartbeat, _ttl;
    const unsigned _ticketMs;
    const unsigned _replyTimeoutMs;
    const std::chrono::milliseconds _callTimeout;
    const std::size_t _maxQueuedCalls;

    redisContext* _ctx = nullptr;          // the link thread's only (Start and Stop run before and after it)
    std::map<std::string, Change> _rooms;  // link thread: rooms of this node in the directory
    std::set<std::string> _seats;          // link thread: the seat records of this node's players
    std::string _lastError;                // link thread: why the last pipeline failed

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Item> _queue;
    std::size_t _queuedCalls = 0;
    bool _stopping = false;
    bool _stopped = false;  // the thread is gone: calls fail at once
    std::thread _thread;
};

}  // namespace ob
