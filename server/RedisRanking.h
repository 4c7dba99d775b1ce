// The online ranking shared by every node on Redis: one sorted set ob:ranking whose members are
// "<time key>:<stage>:<nickname>" scored by the best score, and per player a hash
// ob:ranking:player:<nickname> naming that player's member. The time key is 9999999999999999
// minus the time of the score in ms, zero-padded, so Redis's own order of equal scores (member,
// descending from the top) puts the earlier score first. Each call is one script on Redis, so
// two nodes posting for one player at the same moment keep the better score.
#pragma once

#include <mutex>
#include <string>

#include "Ranking.h"
#include "RedisLink.h"

namespace ob {

class RedisRankingBoard final : public RankingBoard {
public:
    explicit RedisRankingBoard(RedisLink::Url url) : _url(std::move(url)) {}
    ~RedisRankingBoard() override;
    RedisRankingBoard(const RedisRankingBoard&) = delete;
    RedisRankingBoard& operator=(const RedisRankingBoard&) = delete;

    // Connects once to say at start-up whether Redis can be used.
    bool Open(std::string& error);

    bool Submit(std::string_view nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                RankingEntry& own, bool& improved, std::string& error) override;
    bool Top(std::size_t n, std::vector<RankingEntry>& out, std::string& error) override;
    bool Find(std::string_view nickname, RankingEntry& own, std::string& error) override;

    // Splits a member back into its row (false for a member of another shape).
    static bool ParseMember(std::string_view member, RankingEntry& out);
    static std::string Member(std::string_view nickname, std::uint32_t stage, std::int64_t atMs);

private:
    // Runs one command under the mutex, with one fresh connection when the old one broke.
    redisReply* Run(const std::vector<std::string>& args, std::string& error);

    const RedisLink::Url _url;
    std::mutex _mutex;
    redisContext* _ctx = nullptr;
};

}  // namespace ob
