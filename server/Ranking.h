// The online ranking of orbit-server: each player's best solo score (players are known by
// their nickname, the only name the game has), ordered by score, ties to the earlier one.
// Scores are checked before they are kept: not negative, and not above what the stage's
// pattern table allows with generous buffs. Stored in an embedded SQLite file when the server
// runs alone. Thread-safe; not on the event path.
// The board answers through a completion: at once for the file, on the link's thread for Redis,
// so no room worker waits for a round trip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Messages.h"

struct sqlite3;

namespace ob {

// The highest score a stage can give: for every cycle of the stage a perfect column (the k-th
// press in a row is worth k x 100), a Point buff of up to `maxPointBuffPercent`, and at most
// the total again as the time bonus of the last planet.
class ScoreCeiling {
public:
    // Reads the pattern table (Number,Min,Max,Pattern with Pattern as counts joined by '|').
    bool Load(const std::string& csvPath, std::string& error);
    // Without a table every stage up to `maxStage` allows `fixed`.
    void SetFixed(std::int64_t fixed, std::uint32_t maxStage);
    void SetMaxPointBuffPercent(double percent) { _buff = percent; }
    // 0 for a stage no range covers.
    std::int64_t For(std::uint32_t stage) const;

private:
    struct Range {
        std::uint32_t min = 0;
        std::int64_t max = 0;  // -1: open
        std::int64_t perfect = 0;
    };
    std::vector<Range> _ranges;
    std::int64_t _fixed = 0;
    std::uint32_t _maxStage = 0;
    double _buff = 100;
};

class RankingBoard {
public:
    struct Written {
        bool ok = false;
        RankingEntry own;  // the player's row afterwards
        bool improved = false;
        std::string error;
        bool outage = false;  // the store could not be reached (logged once by the store itself)
    };
    struct Board {
        bool ok = false;
        std::vector<RankingEntry> top;
        RankingEntry own;  // `own.rank` stays 0 when the player has no score yet (or none was asked)
        std::string error;
        bool outage = false;
    };
    virtual ~RankingBoard() = default;
    // Keeps `score` when it beats the player's best (a tie keeps the earlier one). `done` runs
    // at once (the file) or on the store's own thread (Redis): the caller's `done` hops to its
    // own loop.
    virtual void Submit(std::string nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                        std::function<void(Written)> done) = 0;
    // The best `top` and, when a nickname is given, that player's row.
    virtual void Read(std::size_t top, std::optional<std::string> nickname, std::function<void(Board)> done) = 0;
};

class SqliteRankingBoard final : public RankingBoard {
public:
    ~SqliteRankingBoard() override;
    // Opens (or creates) the file.
    static std::unique_ptr<SqliteRankingBoard> Open(const std::string& path, std::string& error);

    void Submit(std::string nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                std::function<void(Written)> done) override;
    void Read(std::size_t top, std::optional<std::string> nickname, std::function<void(Board)> done) override;

    // The same, answered in place. False with a message when the file fails.
    bool Submit(std::string_view nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                RankingEntry& own, bool& improved, std::string& error);
    bool Top(std::size_t n, std::vector<RankingEntry>& out, std::string& error);
    bool Find(std::string_view nickname, RankingEntry& own, std::string& error);

private:
    SqliteRankingBoard() = default;
    bool FindLocked(std::string_view nickname, RankingEntry& own, std::string& error);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace ob
