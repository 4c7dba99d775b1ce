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
std::string SeatKey(const std::string& token) {
    boost::uuids::detail::sha1 sha;
    sha.process_bytes(token.data(), token.size());
    boost::uuids::detail::sha1::digest_type d;
    sha.get_digest(d);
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

constexpr const char* kSeatFreed =
    "if redis.call('HGET', KEYS[1], 'node') == ARGV[1] then "
    "local n = redis.call('HINCRBY', KEYS[1], 'seats', -1) "
    "if n < 0 then redis.call('HSET', KEYS[1], 'seats', 0) end "
    "if redis.call('HGET', KEYS[1], 'open') == '1' then redis.call('ZADD', 'ob:open', 'NX', ARGV[2], ARGV[3]) end "
    "end return 0";

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

redisReply* RedisLink::Call(redisContext* ctx, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    return static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()));
}

redisContext* RedisLink::Open(const Url& url, std::string& error) {
    const timeval timeout{1, 0};
    redisContext* ctx = redisConnectWithTimeout(url.host.c_str(), url.port, timeout);
    if (!ctx || ctx->err) {
        error = "cannot reach redis at " + url.host + ":" + std::to_string(url.port) + ": " +
                (ctx ? ctx->errstr : "out of memory");
        if (ctx) redisFree(ctx);
        return nullptr;
    }
    redisSetTimeout(ctx, timeout);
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

RedisLink::RedisLink(Url url, std::string nodeId, std::string nodeAddress, unsigned heartbeatMs, unsigned ttlMs,
                     unsigned ticketMs)
    : _url(std::move(url)),
      _nodeId(std::move(nodeId)),
      _nodeAddress(std::move(nodeAddress)),
      _heartbeat(heartbeatMs),
      _ttl(ttlMs),
      _ticketMs(ticketMs) {}

RedisLink::~RedisLink() {
    Stop();
    if (_ctx) redisFree(_ctx);
    if (_callCtx) redisFree(_callCtx);
}

bool RedisLink::OpenCallLink(std::string& error) {
    if (_callCtx) return true;
    const timeval timeout{1, 0};
    _callCtx = redisConnectWithTimeout(_url.host.c_str(), _url.port, timeout);
    if (!_callCtx || _callCtx->err) {
        error = "redis is out of reach";
        if (_callCtx) redisFree(_callCtx);
        _callCtx = nullptr;
        return false;
    }
    redisSetTimeout(_callCtx, timeout);
    if (_url.db != 0) freeReplyObject(Call(_callCtx, {"SELECT", std::to_string(_url.db)}));
    return true;
}

bool RedisLink::MatchRoom(const std::string& newName, unsigned maxPlayers, const std::string& ticket, bool search,
                          Match& out, std::string& error) {
    std::lock_guard lock(_callMutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!OpenCallLink(error)) return false;
        redisReply* r = Call(_callCtx, {"EVAL", kMatch, "0", newName, std::to_string(maxPlayers), _nodeId, _nodeAddress,
                                        std::to_string(NowMs()), std::to_string(_ttl.count()), ticket,
                                        search ? "1" : "0", std::to_string(_ticketMs)});
        if (!r) {
            redisFree(_callCtx);
            _callCtx = nullptr;
            continue;  // one fresh connection, then give up
        }
        const bool ok = r->type == REDIS_REPLY_ARRAY && r->elements == 4;
        if (ok) {
            const std::string kind(r->element[0]->str, r->element[0]->len);
            out.kind = kind == "0"   ? Match::Joined
                       : kind == "1" ? Match::Created
                       : kind == "2" ? Match::NameTaken
                                     : Match::NoRoom;
            out.room.assign(r->element[1]->str, r->element[1]->len);
            out.node.assign(r->element[2]->str, r->element[2]->len);
            out.address.assign(r->element[3]->str, r->element[3]->len);
        } else {
            error = r->type == REDIS_REPLY_ERROR ? std::string(r->str, r->len) : "unexpected reply";
        }
        freeReplyObject(r);
        return ok;
    }
    error = "redis is out of reach";
    return false;
}

bool RedisLink::ClaimTicket(const std::string& ticket, std::string& room, std::string& error) {
    std::lock_guard lock(_callMutex);
    if (!OpenCallLink(error)) return false;
    redisReply* r = Call(_callCtx, {"EVAL", kClaim, "2", "ob:ticket:" + ticket, TicketsKey(_nodeId), ticket});
    if (!r) {
        redisFree(_callCtx);
        _callCtx = nullptr;
        error = "redis is out of reach";
        return false;
    }
    room = r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
    freeReplyObject(r);
    return true;
}

void RedisLink::SeatFreed(const std::string& name) {
    {
        std::lock_guard lock(_mutex);
        Change c;
        c.name = name;
        c.seatFreed = true;
        _changes.push_back(std::move(c));
    }
    _wake.notify_one();
}

void RedisLink::SeatTaken(const std::string& token) {
    {
        std::lock_guard lock(_mutex);
        Change c;
        c.name = SeatKey(token);
        c.seatRecord = true;
        _changes.push_back(std::move(c));
    }
    _wake.notify_one();
}

void RedisLink::SeatGone(const std::string& token) {
    {
        std::lock_guard lock(_mutex);
        Change c;
        c.name = SeatKey(token);
        c.seatRecord = true;
        c.removed = true;
        _changes.push_back(std::move(c));
    }
    _wake.notify_one();
}

bool RedisLink::SeatOwner(const std::string& token, std::string& node, bool& alive, std::string& error) {
    std::lock_guard lock(_callMutex);
    node.clear();
    alive = false;
    if (!OpenCallLink(error)) return false;
    redisReply* r = Call(_callCtx, {"EVAL", kSeatOwner, "1", SeatKey(token)});
    if (!r) {
        redisFree(_callCtx);
        _callCtx = nullptr;
        error = "redis is out of reach";
        return false;
    }
    const bool ok = r->type == REDIS_REPLY_ARRAY && (r->elements == 0 || r->elements == 2);
    if (ok && r->elements == 2) {
        node.assign(r->element[0]->str, r->element[0]->len);
        alive = r->element[1]->integer == 1;
    }
    if (!ok) error = "unexpected reply";
    freeReplyObject(r);
    return ok;
}

bool RedisLink::Connect(std::string& error) {
    if (_ctx) redisFree(_ctx);
    const timeval timeout{1, 0};
    _ctx = redisConnectWithTimeout(_url.host.c_str(), _url.port, timeout);
    if (!_ctx || _ctx->err) {
        error = "cannot reach redis at " + _url.host + ":" + std::to_string(_url.port) + ": " +
                (_ctx ? _ctx->errstr : "out of memory");
        if (_ctx) redisFree(_ctx);
        _ctx = nullptr;
        return false;
    }
    redisSetTimeout(_ctx, timeout);
    if (_url.db != 0 && !Run({{"SELECT", std::to_string(_url.db)}})) {
        error = "redis refused database " + std::to_string(_url.db);
        return false;
    }
    return true;
}

bool RedisLink::Run(const std::vector<std::vector<std::string>>& commands) {
    if (!_ctx) return false;
    for (const auto& args : commands) {
        // Arguments go as they are (binary-safe), so a room name never changes the command.
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        redisAppendCommandArgv(_ctx, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    bool ok = true;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(_ctx, &reply) != REDIS_OK) {
            redisFree(_ctx);
            _ctx = nullptr;
            return false;
        }
        auto* r = static_cast<redisReply*>(reply);
        if (r->type == REDIS_REPLY_ERROR) {
            std::string f;
            ServerLog::Field(f, "command", commands[i][0]);
            ServerLog::Field(f, "error", std::string(r->str, r->len));
            ServerLog::Write(ServerLogLevel::Warn, "redis_error", f);
            ok = false;
        }
        freeReplyObject(r);
    }
    return ok;
}

bool RedisLink::Start(std::string& error) {
    if (!Connect(error)) return false;
    const std::string ttl = std::to_string(_ttl.count());
    if (!Run({{"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl}})) {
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

void RedisLink::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || !_thread.joinable()) return;
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void RedisLink::RoomChanged(const std::string& name, bool open, unsigned players, unsigned maxPlayers) {
    {
        std::lock_guard lock(_mutex);
        Change c;
        c.name = name;
        c.open = open;
        c.players = players;
        c.maxPlayers = maxPlayers;
        _changes.push_back(std::move(c));
    }
    _wake.notify_one();
}

void RedisLink::RoomRemoved(const std::string& name) {
    {
        std::lock_guard lock(_mutex);
        Change c;
        c.name = name;
        c.removed = true;
        _changes.push_back(std::move(c));
    }
    _wake.notify_one();
}

void RedisLink::Loop() {
    const std::string ttl = std::to_string(_ttl.count());
    auto write = [&](std::vector<std::vector<std::string>>& commands, const Change& c) {
        const std::string key = RoomKey(c.name);
        commands.push_back({"HSET", key, "node", _nodeId, "address", _nodeAddress, "open", c.open ? "1" : "0",
                            "players", std::to_string(c.players), "max", std::to_string(c.maxPlayers), "created",
                            std::to_string(c.createdMs)});
        commands.push_back({"HSETNX", key, "seats", std::to_string(c.players)});
        commands.push_back({"PEXPIRE", key, ttl});
        if (c.open && c.players < c.maxPlayers)
            commands.push_back({"ZADD", "ob:open", "NX", std::to_string(c.createdMs), c.name});
        else if (!c.open) commands.push_back({"ZREM", "ob:open", c.name});
    };
    auto nextBeat = std::chrono::steady_clock::now() + _heartbeat;
    bool stopping = false;
    bool down = false;
    while (!stopping) {
        std::vector<Change> changes;
        {
            std::unique_lock lock(_mutex);
            _wake.wait_until(lock, nextBeat, [&] { return _stopping || !_changes.empty(); });
            changes.swap(_changes);
            stopping = _stopping;
        }
        std::vector<std::vector<std::string>> commands;
        for (const Change& c : changes) {
            if (c.seatRecord) {
                if (c.removed) commands.push_back({"DEL", c.name});
                else commands.push_back({"SET", c.name, _nodeId, "PX", kSeatRecordMs});
            } else if (c.removed) {
                _rooms.erase(c.name);
                commands.push_back({"EVAL", kDeleteIfOwned, "1", RoomKey(c.name), _nodeId});
                commands.push_back({"ZREM", "ob:open", c.name});
            } else if (c.seatFreed) {
                auto it = _rooms.find(c.name);
                commands.push_back({"EVAL", kSeatFreed, "1", RoomKey(c.name), _nodeId,
                                    std::to_string(it == _rooms.end() ? NowMs() : it->second.createdMs), c.name});
            } else {
                auto it = _rooms.find(c.name);
                Change kept = c;
                kept.createdMs = it == _rooms.end() ? NowMs() : it->second.createdMs;
                _rooms[c.name] = kept;
                write(commands, kept);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        const bool beat = now >= nextBeat;
        if (beat) nextBeat = now + _heartbeat;
        if (!_ctx) {
            std::string error;
            if (!Connect(error)) {
                if (!down) {
                    std::string f;
                    ServerLog::Field(f, "error", error);
                    ServerLog::Write(ServerLogLevel::Error, "redis_down", f);
                }
                down = true;
                continue;
            }
        }
        if (down) {
            // Back after a gap: the directory may have lost this node; all of it is written again.
            ServerLog::Write(ServerLogLevel::Info, "redis_back");
            down = false;
            commands.clear();
            commands.push_back({"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl});
            for (const auto& [name, c] : _rooms) write(commands, c);
        } else if (stopping) {
            commands.push_back({"DEL", NodeKey(_nodeId), TicketsKey(_nodeId)});
            for (const auto& [name, c] : _rooms)
                commands.push_back({"EVAL", kDeleteIfOwned, "1", RoomKey(name), _nodeId});
        } else if (beat) {
            commands.push_back({"SET", NodeKey(_nodeId), _nodeAddress, "PX", ttl});
            for (const auto& [name, c] : _rooms) commands.push_back({"PEXPIRE", RoomKey(name), ttl});
            commands.push_back({"EVAL", kExpireTickets, "1", TicketsKey(_nodeId), std::to_string(NowMs()), _nodeId});
        }
        if (!commands.empty() && !Run(commands) && !_ctx) down = true;
    }
}

}  // namespace ob
