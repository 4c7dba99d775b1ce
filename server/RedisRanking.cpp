#include "RedisRanking.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ob {

namespace {

constexpr const char* kBoard = "ob:ranking";
constexpr std::int64_t kTimeKeyTop = 9999999999999999LL;

std::string PlayerKey(std::string_view nickname) { return "ob:ranking:player:" + std::string(nickname); }

// KEYS: board, player; ARGV: score, member. Keeps the score when it beats the player's best (a
// tie keeps the earlier one); answers {improved, rank from 0, score, member}.
constexpr const char* kSubmit = R"lua(
local old = redis.call('HGET', KEYS[2], 'member')
local improved = 0
if not old then
  improved = 1
else
  local best = redis.call('ZSCORE', KEYS[1], old)
  if not best or tonumber(ARGV[1]) > tonumber(best) then improved = 1 end
end
if improved == 1 then
  if old then redis.call('ZREM', KEYS[1], old) end
  redis.call('ZADD', KEYS[1], ARGV[1], ARGV[2])
  redis.call('HSET', KEYS[2], 'member', ARGV[2])
  old = ARGV[2]
end
return {improved, redis.call('ZREVRANK', KEYS[1], old), redis.call('ZSCORE', KEYS[1], old), old}
)lua";

// KEYS: board, player; answers {} or {rank from 0, score, member}.
constexpr const char* kFind = R"lua(
local m = redis.call('HGET', KEYS[2], 'member')
if not m then return {} end
local rank = redis.call('ZREVRANK', KEYS[1], m)
if not rank then return {} end
return {rank, redis.call('ZSCORE', KEYS[1], m), m}
)lua";

std::string Text(const redisReply* r) {
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

bool Int(const redisReply* r, long long& out) {
    if (r->type == REDIS_REPLY_INTEGER) {
        out = r->integer;
        return true;
    }
    const std::string t = Text(r);
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc{} && p == t.data() + t.size();
}

}  // namespace

RedisRankingBoard::~RedisRankingBoard() {
    if (_ctx) redisFree(_ctx);
}

bool RedisRankingBoard::Open(std::string& error) {
    std::lock_guard lock(_mutex);
    if (!_ctx) _ctx = RedisLink::Open(_url, error);
    return _ctx != nullptr;
}

std::string RedisRankingBoard::Member(std::string_view nickname, std::uint32_t stage, std::int64_t atMs) {
    char key[24];
    std::snprintf(key, sizeof key, "%016lld", static_cast<long long>(kTimeKeyTop - std::max<std::int64_t>(atMs, 0)));
    return std::string(key) + ":" + std::to_string(stage) + ":" + std::string(nickname);
}

bool RedisRankingBoard::ParseMember(std::string_view member, RankingEntry& out) {
    const auto a = member.find(':');
    if (a == std::string_view::npos) return false;
    const auto b = member.find(':', a + 1);
    if (b == std::string_view::npos) return false;
    const std::string_view stage = member.substr(a + 1, b - a - 1);
    std::uint32_t s = 0;
    const auto [p, ec] = std::from_chars(stage.data(), stage.data() + stage.size(), s);
    if (ec != std::errc{} || p != stage.data() + stage.size()) return false;
    out.stage = s;
    out.nickname = std::string(member.substr(b + 1));
    return true;
}

redisReply* RedisRankingBoard::Run(const std::vector<std::string>& args, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_ctx && !(_ctx = RedisLink::Open(_url, error))) return nullptr;
        if (redisReply* r = RedisLink::Call(_ctx, args)) {
            if (r->type != REDIS_REPLY_ERROR) return r;
            error = "ranking store: " + std::string(r->str, r->len);
            freeReplyObject(r);
            return nullptr;
        }
        redisFree(_ctx);  // the connection broke: one fresh one, then give up
        _ctx = nullptr;
    }
    error = "ranking store: redis is out of reach";
    return nullptr;
}

bool RedisRankingBoard::Submit(std::string_view nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                               RankingEntry& own, bool& improved, std::string& error) {
    std::lock_guard lock(_mutex);
    redisReply* r =
        Run({"EVAL", kSubmit, "2", kBoard, PlayerKey(nickname), std::to_string(score), Member(nickname, stage, atMs)},
            error);
    if (!r) return false;
    long long imp = 0, rank = 0, best = 0;
    const bool ok = r->type == REDIS_REPLY_ARRAY && r->elements == 4 && Int(r->element[0], imp) &&
                    Int(r->element[1], rank) && Int(r->element[2], best) && ParseMember(Text(r->element[3]), own);
    freeReplyObject(r);
    if (!ok) {
        error = "ranking store: unexpected reply";
        return false;
    }
    improved = imp == 1;
    own.rank = static_cast<std::uint32_t>(rank + 1);
    own.score = static_cast<std::int32_t>(best);
    return true;
}

bool RedisRankingBoard::Top(std::size_t n, std::vector<RankingEntry>& out, std::string& error) {
    out.clear();
    if (n == 0) return true;
    std::lock_guard lock(_mutex);
    redisReply* r = Run({"ZREVRANGE", kBoard, "0", std::to_string(n - 1), "WITHSCORES"}, error);
    if (!r) return false;
    bool ok = r->type == REDIS_REPLY_ARRAY && r->elements % 2 == 0;
    for (std::size_t i = 0; ok && i + 1 < r->elements; i += 2) {
        RankingEntry e;
        long long score = 0;
        ok = ParseMember(Text(r->element[i]), e) && Int(r->element[i + 1], score);
        e.score = static_cast<std::int32_t>(score);
        e.rank = static_cast<std::uint32_t>(out.size() + 1);
        if (ok) out.push_back(std::move(e));
    }
    freeReplyObject(r);
    if (!ok) error = "ranking store: unexpected reply";
    return ok;
}

bool RedisRankingBoard::Find(std::string_view nickname, RankingEntry& own, std::string& error) {
    std::lock_guard lock(_mutex);
    redisReply* r = Run({"EVAL", kFind, "2", kBoard, PlayerKey(nickname)}, error);
    if (!r) return false;
    own = RankingEntry{};
    own.nickname = std::string(nickname);
    bool ok = r->type == REDIS_REPLY_ARRAY && (r->elements == 0 || r->elements == 3);
    if (ok && r->elements == 3) {
        long long rank = 0, best = 0;
        ok = Int(r->element[0], rank) && Int(r->element[1], best) && ParseMember(Text(r->element[2]), own);
        own.rank = static_cast<std::uint32_t>(rank + 1);
        own.score = static_cast<std::int32_t>(best);
    }
    freeReplyObject(r);
    if (!ok) error = "ranking store: unexpected reply";
    return ok;
}

}  // namespace ob
