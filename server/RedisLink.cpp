/*
 * Keeps this node, its rooms and its seats in a Redis directory shared by several nodes, and runs
 * matching there as Lua scripts. Other threads only put items on a queue; one thread, running
 * Loop, owns the connection after Start, sends each round's items as a pipeline through Run and
 * answers the calls. Room and seat changes are also remembered locally, so the directory can be
 * written again after an outage. Keys carry a time to live that the heartbeat renews, and Stop
 * lets a last round withdraw the node before the thread is joined.
 */
#include "RedisLink.h"

#include <hiredis/hiredis.h>

#include <boost/uuid/detail/sha1.hpp>
#include <cstdio>

#include "ServerLog.h"

namespace ob {

namespace {

std::string NodeKey(const std::string& id) { return "ob:node:" + id; }
std::string RoomKey(const std::string& name) { return "ob:room:" + name; }
std::string TicketsKey(const std::string& id) { return "ob:tickets:" + id; }
// The record is filed under the SHA-1 of the token, so the token itself does not appear among the
// keys.
std::string SeatKey(const std::string& token) {
    boost::uuids::detail::sha1 sha;
    sha.process_bytes(token.data(), token.size());
    boost::uuids::detail::sha1::digest_type d;
    sha.get_digest(d);
    // Five words of eight hex digits make 40 characters. Each write also puts a zero that the next
    // one overwrites; the last zero needs the 41st byte.
    char hex[41];
    for (int i = 0; i < 5; ++i) std::snprintf(hex + i * 8, 9, "%08x", d[i]);
    return "ob:seat:" + std::string(hex, 40);
}
// Long enough for any game and its grace window; the record of a node that died goes by itself.
constexpr const char* kSeatRecordMs = "21600000";

// KEYS: the seat record. {node, 1 when that node is alive} or {} when no record.
constexpr const char* kSeatOwner = R"lua(
local node = redis.call('GET', KEYS[1])
if not node then return {} end
return {node, redis.call('EXISTS', 'ob:node:' .. node)}
)lua";

// Deletes a room only while it is still this node's: a room of the same name made by another
// node after this one's expired is left alone.
constexpr const char* kDeleteIfOwned =
    "if redis.call('HGET', KEYS[1], 'node') == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";

// One atomic step over the whole directory (see MatchRoom). Entries of the open list whose room
// expired, whose node is gone, or which is closed or full are dropped on the way.
constexpr const char* kMatch = R"lua(
if ARGV[8] == '1' then
  local open = redis.call('ZRANGE', 'ob:open', 0, 63)
  for _, name in ipairs(open) do
    local key = 'ob:room:' .. name
    local r = redis.call('HMGET', key, 'node', 'address', 'open', 'seats', 'max')
    if r[1] and redis.call('EXISTS', 'ob:node:' .. r[1]) == 1 and r[3] == '1'
       and tonumber(r[4] or '0') < tonumber(r[5]) then
      local seats = redis.call('HINCRBY', key, 'seats', 1)
      if seats >= tonumber(r[5]) then redis.call('ZREM', 'ob:open', name) end
      if r[1] ~= ARGV[3] then
        -- The seat is held for the ticket; the owner node gives it back if nobody claims it.
        redis.call('SET', 'ob:ticket:' .. ARGV[7], name, 'PX', ARGV[9])
        redis.call('ZADD', 'ob:tickets:' .. r[1], tonumber(ARGV[5]) + tonumber(ARGV[9]), ARGV[7] .. '|' .. name)
      end
      return {'0', name, r[1], r[2]}
    end
    redis.call('ZREM', 'ob:open', name)
  end
end
if ARGV[1] == '' then return {'3', '', '', ''} end
local key = 'ob:room:' .. ARGV[1]
if redis.call('EXISTS', key) == 1 then return {'2', ARGV[1], '', ''} end
redis.call('HSET', key, 'node', ARGV[3], 'address', ARGV[4], 'open', '1', 'seats', 1, 'players', 0,
           'max', ARGV[2], 'created', ARGV[5])
redis.call('PEXPIRE', key, ARGV[6])
if tonumber(ARGV[2]) > 1 then redis.call('ZADD', 'ob:open', ARGV[5], ARGV[1]) end
return {'1', ARGV[1], ARGV[3], ARGV[4]}
)lua";

// KEYS: the ticket, the owner's ticket list; ARGV: the ticket. The room it holds a seat in,
// once: the ticket and its entry go together.
constexpr const char* kClaim = R"lua(
local room = redis.call('GET', KEYS[1])
if not room then return false end
redis.call('DEL', KEYS[1])
redis.call('ZREM', KEYS[2], ARGV[1] .. '|' .. room)
return room
)lua";

// KEYS: this node's ticket list; ARGV: now (ms), node id. Tickets nobody claimed in time give
// their seat back (and are made unusable, so a late claim cannot take it twice).
constexpr const char* kExpireTickets = R"lua(
local due = redis.call('ZRANGEBYSCORE', KEYS[1], '-inf', ARGV[1])
for _, e in ipairs(due) do
  redis.call('ZREM', KEYS[1], e)
  local bar = string.find(e, '|', 1, true)
  local room = string.sub(e, bar + 1)
  redis.call('DEL', 'ob:ticket:' .. string.sub(e, 1, bar - 1))
  local key = 'ob:room:' .. room
  if redis.call('HGET', key, 'node') == ARGV[2] then
    local n = redis.call('HINCRBY', key, 'seats', -1)
    if n < 0 then redis.call('HSET', key, 'seats', 0) n = 0 end
    local r = redis.call('HMGET', key, 'open', 'max', 'created')
    if r[1] == '1' and n < tonumber(r[2]) then redis.call('ZADD', 'ob:open', 'NX', r[3] or ARGV[1], room) end
  end
end
return #due
)lua";

// Gives one seat back, only while the room is still this node's, and lists the room again if it is
// open. NX keeps the position of a room already listed; otherwise ARGV[2], its creation time, puts
// it back among rooms of its age. The count is held at zero or above.
constexpr const char* kSeatFreed =
    "if redis.call('HGET', KEYS[1], 'node') == ARGV[1] then "
    "local n = redis.call('HINCRBY', KEYS[1], 'seats', -1) "
    "if n < 0 then redis.call('HSET', KEYS[1], 'seats', 0) end "
    "if redis.call('HGET', KEYS[1], 'open') == '1' then redis.call('ZADD', 'ob:open', 'NX', ARGV[2], ARGV[3]) end "
    "end return 0";

// Wall-clock time, because ticket deadlines and room ages are compared between nodes, where a
// steady clock would mean nothing. The nodes' clocks therefore have to agree roughly.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Sends one command and waits for its reply. Lengths go along with the pointers, so arguments may
// hold spaces or zero bytes. The result is null when the connection failed; otherwise the caller
// frees it.
redisReply* RedisLink::Call(redisContext* ctx, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    return static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()));
}

redisContext* RedisLink::Open(const Url& url, std::string& error, unsigned timeoutMs) {
    // 1500 ms becomes 1 second and 500000 microseconds. The same limit serves for connecting and,
    // set again below, for each later read and write.
    const timeval timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
    redisContext* ctx = redisConnectWithTimeout(url.host.c_str(), url.port, timeout);
    // hiredis reports a failed connection in a context that still has to be freed; null means only
    // that memory ran out. The message is built before the context goes.
    if (!ctx || ctx->err) {
        error = "cannot reach redis at " + url.host + ":" + std::to_string(url.port) + ": " +
                (ctx ? ctx->errstr : "out of memory");
        if (ctx) redisFree(ctx);
        return nullptr;
    }
    redisSetTimeout(ctx, timeout);
    // A new connection starts on database 0, so SELECT is needed only for another one.
    if (url.db != 0) {
        redisReply* r = Call(ctx, {"SELECT", std::to_string(url.db)});
        const bool ok = r && r->type != REDIS_REPLY_ERROR;
        if (r) freeReplyObject(r);
        if (!ok) {
            error = "redis refused database " + std::to_string(url.db);
            redisFree(ctx);
            return nullptr;
        }
    }
    return ctx;
}

bool RedisLink::ParseUrl(const std::string& text, Url& out, std::string& error) {
    const std::string scheme = "redis://";
    if (text.rfind(scheme, 0) != 0) {
        error = "redis URL must start with redis:// (got \"" + text + "\")";
        return false;
    }
    std::string rest = text.substr(scheme.size());
    out = Url{};
    try {
        const auto slash = rest.find('/');
        if (slash != std::string::npos) {
            const std::string db = rest.substr(slash + 1);
            if (!db.empty()) out.db = static_cast<unsigned>(std::stoul(db));
            rest = rest.substr(0, slash);
        }
        const auto colon = rest.rfind(':');
        if (colon != std::string::npos) {
            const unsigned long port = std::stoul(rest.substr(colon + 1));
            // Checked before the cast to 16 bits, which would turn 65537 into port 1. The throw
            // lands in the same handler as text that is no number.
            if (port == 0 || port > 65535) throw std::out_of_range("port");
            out.port = static_cast<std::uint16_t>(port);
            rest = rest.substr(0, colon);
        }
    } catch (const std::exception&) {
        error = "bad redis URL \"" + text + "\"";
        return false;
    }
    if (!rest.empty()) out.host = rest;
    return true;
}

// The heartbeat has to be clearly shorter than the time to live; otherwise the node's key and its
// rooms expire between two renewals and other nodes take them for gone.
RedisLink::RedisLink(Url url, std::string nodeId, std::string nodeAddress, unsigned heartbeatMs, unsigned ttlMs,
                     unsigned ticketMs, unsigned replyTimeoutMs, unsigned callTimeoutMs, std::size_t maxQueuedCalls)
    : _url(std::move(url)),
      _nodeId(std::move(nodeId)),
      _nodeAddress(std::move(nodeAddress)),
      _heartbeat(heartbeatMs),
      _ttl(ttlMs),
      _ticketMs(ticketMs),
      _replyTimeoutMs(replyTimeoutMs),
      _callTimeout(callTimeoutMs),
      _maxQueuedCalls(maxQueuedCalls) {}

RedisLink::~RedisLink() {
    // The thread is joined first, since it uses the context until its last round.
    Stop();
    if (_ctx) redisFree(_ctx);
}

// Hands an item to the link's thread, or refuses it. Items with a `done` are calls and count
// against the limit; changes have none and are not limited, because losing one would leave the
// directory out of step with the rooms.
void RedisLink::Queue(Item item) {
    Failure refused;
    {
        std::lock_guard lock(_mutex);
        if (_stopped) {
            if (!item.done) return;
            refused.reason = "the link to redis is closed";
        } else if (item.done && _queuedCalls >= _maxQueuedCalls) {
            refused.reason = "too many calls are waiting for redis";
        } else {
            if (item.done) ++_queuedCalls;
            // Counts from the moment of queueing, so time spent waiting for the thread is part of
            // a call's allowance.
            item.deadline = std::chrono::steady_clock::now() + _callTimeout;
            _queue.push_back(std::move(item));
            refused.reason.clear();
        }
    }
    if (refused.reason.empty()) {
        _wake.notify_one();
        return;
    }
    // A refused call is answered on the caller's own thread, before Queue returns, and outside the
    // lock so that `done` may queue again. The item was not moved from on this path.
    item.done(nullptr, refused);
}

// Queues several commands as one call with one answer. They are pipelined, not a transaction:
// commands of other clients can run between them.
void RedisLink::Call(std::vector<std::vector<std::string>> commands, Done done) {
    Item item;
    item.commands = std::move(commands);
    item.done = std::move(done);
    Queue(std::move(item));
}

void RedisLink::MatchRoom(const std::string& newName, unsigned maxPlayers, const std::string& ticket, bool search,
                          MatchDone done) {
    // The order of these arguments is the script's ARGV[1] to ARGV[9]. An empty new name forbids
    // creating a room. The ticket is used only when the seat found is on another node.
    Call({{"EVAL", kMatch, "0", newName, std::to_string(maxPlayers), _nodeId, _nodeAddress, std::to_string(NowMs()),
           std::to_string(_ttl.count()), ticket, search ? "1" : "0", std::to_string(_ticketMs)}},
         [done = std::move(done)](const std::vector<redisReply*>* replies, const Failure& failure) {
             Match m;
             if (!replies) return done(false, std::move(m), failure);
             const redisReply* r = replies->front();
             // The script returns exactly four strings on each path, so the elements can be read
             // below without checking them one by one.
             if (r->type != REDIS_REPLY_ARRAY || r->elements != 4)
                 return done(false, std::move(m), Failure{"unexpected reply", false});
             // Kind "0" is a seat taken in an existing room and "1" a new room; both name the node
             // and its address. "2" is a name already in use and "3" means nothing was found.
             const std::string kind(r->element[0]->str, r->element[0]->len);
             m.kind = kind == "0"   ? Match::Joined
                      : kind == "1" ? Match::Created
                      : kind == "2" ? Match::NameTaken
                                    : Match::NoRoom;
             m.room.assign(r->element[1]->str, r->element[1]->len);
             m.node.assign(r->element[2]->str, r->element[2]->len);
             m.address.assign(r->element[3]->str, r->element[3]->len);
             done(true, std::move(m), {});
         });
}

void RedisLink::ClaimTicket(const std::string& ticket, ClaimDone done) {
    // The ticket is looked up together with this node's own ticket list, so that claiming it also
    // removes the entry that would later give the seat back.
    Call({{"EVAL", kClaim, "2", "ob:ticket:" + ticket, TicketsKey(_nodeId), ticket}},
         [done = std::move(done)](const std::vector<redisReply*>* replies, const Failure& failure) {
             if (!replies) return done(false, {}, failure);
             const redisReply* r = replies->front();
             // The script's false arrives as a nil reply. An empty room with success thus means
             // that the ticket is unknown, expired or already used.
             done(true, r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string(), {});
         });
}

void RedisLink::SeatOwner(const std::string& token, SeatOwnerDone done) {
    Call({{"EVAL", kSeatOwner, "1", SeatKey(token)}},
         [done = std::move(done)](const std::vector<redisReply*>* replies, const Failure& failure) {
             if (!replies) return done(false, {}, false, failure);
             const redisReply* r = replies->front();
             // Two elements are the node and whether its key still exists; none means the token
             // has no record.
             if (r->type != REDIS_REPLY_ARRAY || (r->elements != 0 && r->elements != 2))
                 return done(false, {}, false, Failure{"unexpected reply", false});
             // Still a success: the empty node name tells the caller that nobody holds the seat.
             if (r->elements == 0) return done(true, {}, false, {});
             done(true, std::string(r->element[0]->str, r->element[0]->len), r->element[1]->integer == 1, {});
         });
}

// Sent as a decrement rather than a new total, because the directory's seat count also includes
// seats held for tickets that this node's player count does not show.
void RedisLink::SeatFreed(const std::string& name) {
    Item item;
    item.change.name = name;
    item.change.seatFreed = true;
    Queue(std::move(item));
}

void RedisLink::SeatTaken(const std::string& token) {
    Item item;
    // For seat records the name field carries the finished key, hash included, and the loop uses
    // it as it is; for rooms it carries the bare room name.
    item.change.name = SeatKey(token);
    item.change.seatRecord = true;
    Queue(std::move(item));
}

void RedisLink::SeatGone(const std::string& token) {
    Item item;
    item.change.name = SeatKey(token);
    item.change.seatRecord = true;
    item.change.removed = true;
    Queue(std::move(item));
}

// Carries the room's whole state, not a difference, since the loop keeps the latest one to write
// the room again after an outage.
void RedisLink::RoomChanged(const std::string& name, bool open, unsigned players, unsigned maxPlayers) {
    Item item;
    item.change.name = name;
    item.change.open = open;
    item.change.players = players;
    item.change.maxPlayers = maxPlayers;
    Queue(std::move(item));
}

void RedisLink::RoomRemoved(const std::string& name) {
    Item item;
    item.change.name = name;
    item.change.removed = true;
    Queue(std::move(item));
}

// Replaces the connection. On failure Open returns null, so `_ctx` is never left pointing at the
// freed one.
bool RedisLink::Connect(std::string& error) {
    if (_ctx) redisFree(_ctx);
    _ctx = Open(_url, error, _replyTimeoutMs);
    return _ctx != nullptr;
}

// Sends all commands in one go, then reads the replies in the same order. The replies of a call
// gather until its last command, the one that carries `done`. Returns false if a command was
// refused or the connection broke.
bool RedisLink::Run(std::vector<Pending>& commands, const Failure& failure) {
    for (const auto& c : commands) {
        // Arguments go as they are (binary-safe), so a room name never changes the command.
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : c.args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        // Only buffers the command; the first redisGetReply below writes them all out.
        redisAppendCommandArgv(_ctx, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    bool ok = true;
    std::vector<redisReply*> replies;  // of the call being read
    std::string refused;               // an error reply among them
    auto freeReplies = [&] {
        for (auto* r : replies) freeReplyObject(r);
        replies.clear();
        refused.clear();
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        // hiredis cannot go on with a context after an error, so it is freed, and the null `_ctx`
        // tells the loop to reconnect.
        if (redisGetReply(_ctx, &reply) != REDIS_OK) {
            Failure f = failure;
            f.reason += std::string(": ") + (_ctx->errstr[0] ? _ctx->errstr : "connection lost");
            _lastError = f.reason;
            redisFree(_ctx);
            _ctx = nullptr;
            freeReplies();
            // Starts at the current command, so the call being read fails as well, and those
            // answered earlier are not answered twice. With commands 0 and 1 as one call and 2 as
            // another, a break at 1 fails both.
            for (std::size_t j = i; j < commands.size(); ++j)
                if (commands[j].done) (*commands[j].done)(nullptr, f);
            return false;
        }
        auto* r = static_cast<redisReply*>(reply);
        const bool error = r->type == REDIS_REPLY_ERROR;
        ok = ok && !error;
        // A change has nobody waiting for it, so its error is logged and the rest of the pipeline
        // is read on.
        if (!commands[i].call) {
            if (error) {
                std::string f;
                ServerLog::Field(f, "command", commands[i].args[0]);
                ServerLog::Field(f, "error", std::string(r->str, r->len));
                ServerLog::Write(ServerLogLevel::Warn, "redis_error", f);
            }
            freeReplyObject(r);
            continue;
        }
        // The first error speaks for the whole call, though its other commands may have taken
        // effect.
        if (error && refused.empty()) refused.assign(r->str, r->len);
        replies.push_back(r);
        if (commands[i].done) {
            // The replies are freed right after `done` returns, so it has to copy what it wants to
            // keep.
            if (refused.empty()) (*commands[i].done)(&replies, {});
            else (*commands[i].done)(nullptr, Failure{"redis refused the call: " + refused, false});
            freeReplies();
        }
    }
    freeReplies();
    return ok;
}

// Connects and registers on the caller's thread, so a bad address is reported at startup. Once the
// thread runs, the connection belongs to it alone.
bool RedisLink::Start(std::string& error) {
    if (!Connect(error)) return false;
    const std::string ttl = std::to_string(_ttl.count());
    // The registration comes before any room is written, because the match script passes over
    // rooms whose node key does not exist.
    redisReply* r = Call(_ctx, {"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl});
    const bool ok = r && r->type != REDIS_REPLY_ERROR;
    if (r) freeReplyObject(r);
    if (!ok) {
        error = "redis did not take the node's registration";
        return false;
    }
    _thread = std::thread([this] { Loop(); });
    std::string f;
    ServerLog::Field(f, "node", _nodeId);
    ServerLog::Field(f, "address", _nodeAddress);
    ServerLog::Field(f, "redis", _url.host + ":" + std::to_string(_url.port));
    ServerLog::Write(ServerLogLevel::Info, "node_registered", f);
    return true;
}

// Asks for one last round and waits for it. It must not be called from a `done` that runs on the
// link's thread, which would then join itself.
void RedisLink::Stop() {
    {
        std::lock_guard lock(_mutex);
        // Without a running thread there is nothing to wait for, but later calls must be refused,
        // as nobody would answer them.
        if (_stopping || !_thread.joinable()) {
            _stopped = true;
            return;
        }
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

// The link's thread. Each round takes the whole queue, reconnects if it is time to, turns changes
// and calls into one command list, adds the heartbeat when due and runs the list. `_rooms` and
// `_seats` are used here without a lock.
void RedisLink::Loop() {
    const std::string ttl = std::to_string(_ttl.count());
    std::vector<Pending> commands;
    auto add = [&](std::vector<std::string> args) { commands.push_back({std::move(args), nullptr, false}); };
    auto write = [&](const Change& c) {
        const std::string key = RoomKey(c.name);
        add({"HSET", key, "node", _nodeId, "address", _nodeAddress, "open", c.open ? "1" : "0", "players",
             std::to_string(c.players), "max", std::to_string(c.maxPlayers), "created", std::to_string(c.createdMs)});
        // Sets the seat count only when the room's hash has none, as after it expired. Otherwise
        // the existing count stands: with 3 players and one seat held for a ticket it is 4, and
        // writing 3 would give that seat away.
        add({"HSETNX", key, "seats", std::to_string(c.players)});
        add({"PEXPIRE", key, ttl});
        // Listed by creation time, so the match script tries the oldest room first. A full but
        // open room is left alone here; the script drops it when it meets it.
        if (c.open && c.players < c.maxPlayers) add({"ZADD", "ob:open", "NX", std::to_string(c.createdMs), c.name});
        else if (!c.open) add({"ZREM", "ob:open", c.name});
    };
    // Updates the local copy and adds the commands for one change. The kinds are told apart in
    // this order, because `removed` is also set for a seat record that goes.
    auto apply = [&](const Change& c, bool send) {
        const std::size_t before = commands.size();
        if (c.seatRecord) {
            if (c.removed) {
                _seats.erase(c.name);
                add({"DEL", c.name});
            } else {
                _seats.insert(c.name);
                add({"SET", c.name, _nodeId, "PX", kSeatRecordMs});
            }
        } else if (c.removed) {
            _rooms.erase(c.name);
            add({"EVAL", kDeleteIfOwned, "1", RoomKey(c.name), _nodeId});
            add({"ZREM", "ob:open", c.name});
        } else if (c.seatFreed) {
            // The room's known creation time returns it to its old place in the list; the current
            // time stands in for a room not kept here.
            auto it = _rooms.find(c.name);
            add({"EVAL", kSeatFreed, "1", RoomKey(c.name), _nodeId,
                 std::to_string(it == _rooms.end() ? NowMs() : it->second.createdMs), c.name});
        } else {
            auto it = _rooms.find(c.name);
            Change kept = c;
            // The caller does not set the creation time, so it is fixed at the first change and
            // carried over by each later one.
            kept.createdMs = it == _rooms.end() ? NowMs() : it->second.createdMs;
            _rooms[c.name] = kept;
            write(kept);
        }
        // While the link is down only the rooms are kept: they are written in full once back.
        if (!send) commands.resize(before);
    };
    constexpr auto kFirstPause = std::chrono::milliseconds(100);
    constexpr auto kLongestPause = std::chrono::milliseconds(2000);
    auto pause = kFirstPause;
    auto retryAt = std::chrono::steady_clock::time_point{};
    auto nextBeat = std::chrono::steady_clock::now() + _heartbeat;
    bool down = false;  // an outage is under way (logged once, at its start and end)
    auto outage = [&](const std::string& error, std::chrono::steady_clock::time_point now) {
        if (!down) {
            std::string f;
            ServerLog::Field(f, "error", error);
            ServerLog::Write(ServerLogLevel::Error, "redis_down", f);
            down = true;
        }
        // The pause doubles from 100 ms through 200, 400, 800 and 1600 and then stays at 2000.
        retryAt = now + pause;
        pause = std::min(pause * 2, kLongestPause);
    };
    bool stopping = false;
    while (!stopping) {
        std::deque<Item> items;
        {
            std::unique_lock lock(_mutex);
            // Without a connection the thread also wakes for the next attempt if that comes before
            // the heartbeat.
            const auto until = !_ctx && retryAt < nextBeat ? retryAt : nextBeat;
            _wake.wait_until(lock, until, [&] { return _stopping || !_queue.empty(); });
            // The queue is taken whole, so the lock is not held during network traffic or while a
            // `done` runs. The call limit therefore counts only what waits for the next round.
            items.swap(_queue);
            _queuedCalls = 0;
            stopping = _stopping;
        }
        auto now = std::chrono::steady_clock::now();
        commands.clear();
        bool rejoined = false;
        if (!_ctx && now >= retryAt) {
            std::string error;
            if (Connect(error)) {
                // Back after a gap: the directory may have lost this node; all of it is written again.
                rejoined = true;
                add({"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl});
                for (const auto& [name, c] : _rooms) write(c);
                for (const auto& key : _seats) add({"SET", key, _nodeId, "PX", kSeatRecordMs});
            } else {
                outage(error, now);
            }
        }
        for (auto& item : items) {
            if (!item.done) {
                apply(item.change, _ctx != nullptr);
            } else if (!_ctx) {
                // Answered at once instead of being kept for the reconnect, so a player's request
                // does not hang for the length of an outage.
                item.done(nullptr, Failure{"redis is out of reach"});
            } else if (now > item.deadline) {
                // Checked before sending, so a call found too old here never reaches Redis and
                // cannot take a seat for someone who has been told it failed.
                item.done(nullptr, Failure{"redis did not answer in time"});
            } else {
                for (auto& args : item.commands) commands.push_back({std::move(args), nullptr, true});
                // Only the last command carries `done`. The pointer leads into `items`, which
                // stays unchanged until Run has finished in this same round.
                if (!item.commands.empty()) commands.back().done = &item.done;
                else item.done(nullptr, Failure{"an empty call", false});
            }
        }
        if (now >= nextBeat) {
            nextBeat = now + _heartbeat;
            if (_ctx && !stopping) {
                // A reconnect in this round has just written these keys with a full time to live.
                if (!rejoined) {
                    add({"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl});
                    for (const auto& [name, c] : _rooms) add({"PEXPIRE", RoomKey(name), ttl});
                }
                // Each node clears only its own ticket list, so an unclaimed seat comes back at
                // the first heartbeat after its ticket ran out.
                add({"EVAL", kExpireTickets, "1", TicketsKey(_nodeId), std::to_string(NowMs()), _nodeId});
            }
        }
        // Runs after the last items were applied, so `_rooms` is up to date. Entries left in the
        // open list are dropped by the match script, and seat records left behind report a node
        // that is not alive.
        if (stopping && _ctx) {
            add({"DEL", NodeKey(_nodeId), TicketsKey(_nodeId)});
            for (const auto& [name, c] : _rooms) add({"EVAL", kDeleteIfOwned, "1", RoomKey(name), _nodeId});
        }
        // Without a connection the calls have already been answered above, so skipping Run leaves
        // none of them waiting.
        if (commands.empty() || !_ctx) continue;
        Run(commands, Failure{"redis did not answer"});
        if (!_ctx) {
            // The outage starts from the current time, as Run may have waited long for the reply
            // that did not come.
            outage(_lastError, std::chrono::steady_clock::now());
        } else if (down) {
            ServerLog::Write(ServerLogLevel::Info, "redis_back");
            down = false;
            // Reset only after a round that kept its connection, so a Redis that accepts
            // connections but drops them at once still meets growing pauses.
            pause = kFirstPause;
        }
    }
    // Calls queued after the last round are answered too: nothing waits for a thread that is gone.
    std::deque<Item> left;
    {
        std::lock_guard lock(_mutex);
        // Set under the same lock that empties the queue: an item either is in `left` or finds the
        // link closed in Queue. Changes left over are dropped.
        _stopped = true;
        left.swap(_queue);
        _queuedCalls = 0;
    }
    for (auto& item : left)
        if (item.done) item.done(nullptr, Failure{"the link to redis is closed"});
}

}  // namespace ob
