// The online ranking shared by every node on Redis: one sorted set ob:ranking whose members are
// "<time key>:<stage>:<nickname>" scored by the best score, and per player a hash
// ob:ranking:player:<nickname> naming that player's member. The time key is 9999999999999999
// minus the time of the score in ms, zero-padded, so Redis's own order of equal scores (member,
// descending from the top) puts the earlier score first. Each call is one script on Redis, so
// two nodes posting for one player at the same moment keep the better score. The calls go
// through the node's link to Redis, so they never hold up a room worker.
#pragma once

#include <string>

#include "Ranking.h"
#include "RedisLink.h"

namespace ob {

class RedisRankingBoard final : public RankingBoard {
public:
    explicit RedisRankingBoard(RedisLink& link) : _link(link) {}

    void Submit(std::string nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                std::function<void(Written)> done) override;
    void Read(std::size_t top, std::optional<std::string> nickname, std::function<void(Board)> done) override;

    // Splits a member back into its row (false for a member of another shape).
    static bool ParseMember(std::string_view member, RankingEntry& out);
    static std::string Member(std::string_view nickname, std::uint32_t stage, std::int64_t atMs);

private:
    RedisLink& _link;
};

}  // namespace ob
