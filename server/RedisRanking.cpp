/*
 * Keeps a ranking of players' best scores in Redis, sent through a RedisLink so that callers never
 * wait for the store. A sorted set holds one member per player, and a small hash per player names
 * that member, so a player's row can be found again from the nickname alone. Submitting runs a
 * script that moves set and hash together; reading fetches the top rows and, on request, one
 * player's own. Time, stage and nickname are packed into the member text and stage and nickname
 * are parsed back out of each reply. Completions normally run on the link's thread, and must check
 * ok before using the rest.
 */
#include "RedisRanking.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ob {

namespace {

constexpr const char* kBoard = "ob:ranking";
// Sixteen digits, the same width as the key printed in Member: times are subtracted from it so
// that an earlier time gives a larger key.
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

// Nil, error and array replies become an empty string, which Int and ParseMember then refuse.
std::string Text(const redisReply* r) {
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

// Scores arrive as text and ranks as integers, so both forms are taken. The whole text must be a
// number: "12.5" or an empty string fails.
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

// Redis orders equal scores by member text, and the board is read in reverse, so among ties the
// largest text ranks first. Time 1000 gives 9999999999998999 and time 2000 gives 9999999999997999:
// the earlier run stays ahead. The fixed width makes text order match number order, and negative
// times count as 0 because they would need a seventeenth digit.
std::string RedisRankingBoard::Member(std::string_view nickname, std::uint32_t stage, std::int64_t atMs) {
    char key[24];
    std::snprintf(key, sizeof key, "%016lld", static_cast<long long>(kTimeKeyTop - std::max<std::int64_t>(atMs, 0)));
    return std::string(key) + ":" + std::to_string(stage) + ":" + std::string(nickname);
}

// Splits at the first two colons only, so a nickname may itself contain colons:
// "9999999999998999:7:a:b" gives stage 7 and nickname "a:b". Rank and score are not in the member;
// the callers fill them in.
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

void RedisRankingBoard::Submit(std::string nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                               std::function<void(Written)> done) {
    _link.Call(
        {{"EVAL", kSubmit, "2", kBoard, PlayerKey(nickname), std::to_string(score), Member(nickname, stage, atMs)}},
        [done = std::move(done)](const std::vector<redisReply*>* replies, const RedisLink::Failure& failure) {
            Written w;
            if (!replies) {
                w.error = "ranking store: " + failure.reason;
                w.outage = failure.outage;
                return done(std::move(w));
            }
            const redisReply* r = replies->front();
            long long imp = 0, rank = 0, best = 0;
            // The element count is tested before any element is touched, as && stops at the first
            // failure.
            w.ok = r->type == REDIS_REPLY_ARRAY && r->elements == 4 && Int(r->element[0], imp) &&
                   Int(r->element[1], rank) && Int(r->element[2], best) && ParseMember(Text(r->element[3]), w.own);
            if (!w.ok) {
                w.error = "ranking store: unexpected reply";
                return done(std::move(w));
            }
            // Without an improvement, w.own describes the earlier best run, its stage included,
            // not the score just submitted.
            w.improved = imp == 1;
            w.own.rank = static_cast<std::uint32_t>(rank + 1);
            w.own.score = static_cast<std::int32_t>(best);
            done(std::move(w));
        });
}

void RedisRankingBoard::Read(std::size_t top, std::optional<std::string> nickname, std::function<void(Board)> done) {
    // The top rows and the player's own, in one pipeline.
    std::vector<std::vector<std::string>> commands;
    // The end index is inclusive, hence top - 1. For top 0 that would wrap around, so one row is
    // fetched and the loop below skips it; the board's reply thus stays at index 0 and the
    // player's at index 1.
    commands.push_back({"ZREVRANGE", kBoard, "0", std::to_string(top == 0 ? 0 : top - 1), "WITHSCORES"});
    if (nickname) commands.push_back({"EVAL", kFind, "2", kBoard, PlayerKey(*nickname)});
    _link.Call(std::move(commands), [top, nickname = std::move(nickname), done = std::move(done)](
                                        const std::vector<redisReply*>* replies, const RedisLink::Failure& failure) {
        Board b;
        if (!replies) {
            b.error = "ranking store: " + failure.reason;
            b.outage = failure.outage;
            return done(std::move(b));
        }
        const redisReply* r = (*replies)[0];
        b.ok = r->type == REDIS_REPLY_ARRAY && r->elements % 2 == 0;
        // WITHSCORES answers a flat list of member, score, member, score. A bad row ends the loop,
        // but rows parsed before it stay in b.top although ok is false.
        for (std::size_t i = 0; top > 0 && b.ok && i + 1 < r->elements; i += 2) {
            RankingEntry e;
            long long score = 0;
            b.ok = ParseMember(Text(r->element[i]), e) && Int(r->element[i + 1], score);
            e.score = static_cast<std::int32_t>(score);
            // Rows start at the best score, so the count already stored gives the rank: the first
            // row gets 1.
            e.rank = static_cast<std::uint32_t>(b.top.size() + 1);
            if (b.ok) b.top.push_back(std::move(e));
        }
        if (b.ok && nickname) {
            const redisReply* f = (*replies)[1];
            b.own.nickname = *nickname;
            // An empty array means the player has no entry, which is a valid answer: own then
            // carries just the nickname set above.
            b.ok = f->type == REDIS_REPLY_ARRAY && (f->elements == 0 || f->elements == 3);
            if (b.ok && f->elements == 3) {
                long long rank = 0, best = 0;
                b.ok = Int(f->element[0], rank) && Int(f->element[1], best) && ParseMember(Text(f->element[2]), b.own);
                // Redis counts ranks from 0, the board from 1.
                b.own.rank = static_cast<std::uint32_t>(rank + 1);
                b.own.score = static_cast<std::int32_t>(best);
            }
        }
        if (!b.ok) b.error = "ranking store: unexpected reply";
        done(std::move(b));
    });
}

}  // namespace ob
