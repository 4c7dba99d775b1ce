/*
 * Works out the highest score a stage allows and keeps one best row per nickname in a SQLite file.
 * ScoreCeiling gives 0 for every stage until Load or SetFixed has filled it. The board's
 * completion methods wrap the in-place ones, which take the mutex, run one prepared statement and
 * report a failure as text. The board does not consult the ceiling itself, so a score has to be
 * checked before it is submitted.
 */
#include "Ranking.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace ob {

namespace {

// A prepared statement, finalized at the end of its scope. Values are bound, never spliced
// into the SQL text.
class Statement {
public:
    // A failed prepare leaves the handle null, which is what Ok reports; finalizing null does
    // nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_st, nullptr); }
    ~Statement() { sqlite3_finalize(_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return _st != nullptr; }
    void Text(int i, std::string_view v) {
        // The length is passed because a view need not end in a zero, and SQLITE_TRANSIENT makes
        // SQLite copy the bytes, so the view may go before the step.
        sqlite3_bind_text(_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // Parameters count from 1, while the result columns read below count from 0.
    void Int(int i, std::int64_t v) { sqlite3_bind_int64(_st, i, v); }
    int Step() { return sqlite3_step(_st); }
    std::int64_t ColInt(int i) { return sqlite3_column_int64(_st, i); }
    std::string ColText(int i) {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length. A NULL column becomes an empty string.
        const auto* t = sqlite3_column_text(_st, i);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(_st, i)))
                 : std::string();
    }

private:
    sqlite3_stmt* _st = nullptr;
};

// SQLite keeps only the latest error of a connection, so this is read under the board's mutex,
// before another statement can replace it.
std::string DbError(sqlite3* db) { return std::string("ranking store: ") + sqlite3_errmsg(db); }

}  // namespace

bool ScoreCeiling::Load(const std::string& csvPath, std::string& error) {
    std::ifstream in(csvPath);
    if (!in) {
        error = "cannot open pattern table " + csvPath;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    _ranges.clear();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::stringstream ss(line);
        std::string number, min, max, pattern;
        std::getline(ss, number, ',');
        std::getline(ss, min, ',');
        std::getline(ss, max, ',');
        std::getline(ss, pattern, ',');
        // A missing or non-numeric cell makes the conversion throw, which rejects the whole table
        // and names the line.
        try {
            Range r;
            r.min = static_cast<std::uint32_t>(std::stoul(min));
            r.max = std::stoll(max);
            std::stringstream ps(pattern);
            std::string count;
            while (std::getline(ps, count, '|')) {
                const std::int64_t n = std::stoll(count);
                // The sum of 100, 200, up to n x 100 for one column. A pattern "3|2" gives 600 +
                // 300 = 900.
                r.perfect += 100 * n * (n + 1) / 2;
            }
            _ranges.push_back(r);
        } catch (const std::exception&) {
            error = "pattern table " + csvPath + ": bad line \"" + line + "\"";
            return false;
        }
    }
    // An empty list would make For fall back to the fixed ceiling, so a table with only a header
    // counts as an error.
    if (_ranges.empty()) {
        error = "pattern table " + csvPath + " has no rows";
        return false;
    }
    return true;
}

void ScoreCeiling::SetFixed(std::int64_t fixed, std::uint32_t maxStage) {
    _ranges.clear();
    _fixed = fixed;
    _maxStage = maxStage;
}

std::int64_t ScoreCeiling::For(std::uint32_t stage) const {
    if (stage < 1) return 0;
    if (_ranges.empty()) return stage <= _maxStage ? _fixed : 0;
    for (const Range& r : _ranges) {
        // Both bounds are inclusive and the first matching range wins. The open end is tested
        // first, because a negative max cast to unsigned would be a huge number.
        if (stage >= r.min && (r.max < 0 || stage <= static_cast<std::uint64_t>(r.max))) {
            // With a perfect sum of 900 and a buff of 100 percent this is 1800, and the ceiling
            // 3600.
            const double withBuff = static_cast<double>(r.perfect) * (1.0 + _buff / 100.0);
            return static_cast<std::int64_t>(withBuff * 2.0);  // the last planet's time bonus at most doubles it
        }
    }
    return 0;
}

SqliteRankingBoard::~SqliteRankingBoard() {
    if (_db) sqlite3_close(_db);
}

std::unique_ptr<SqliteRankingBoard> SqliteRankingBoard::Open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteRankingBoard> board(new SqliteRankingBoard());
    // SQLite can hand back a handle even when opening fails; the board already owns it, so its
    // destructor closes it on each early return.
    if (sqlite3_open_v2(path.c_str(), &board->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open ranking file " + path + ": " + (board->_db ? sqlite3_errmsg(board->_db) : "out of memory");
        return nullptr;
    }
    // A lock held by another connection to the file is waited for up to two seconds before a
    // statement fails as busy.
    sqlite3_busy_timeout(board->_db, 2000);
    // IF NOT EXISTS lets the same script run on a new file and on one already filled. The index
    // follows the order by score and time that Top reads in.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS best ("
        "  nickname TEXT PRIMARY KEY NOT NULL,"
        "  score INTEGER NOT NULL,"
        "  stage INTEGER NOT NULL,"
        "  at_ms INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS best_order ON best (score DESC, at_ms ASC);";
    char* message = nullptr;
    if (sqlite3_exec(board->_db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "ranking file " + path + ": " + (message ? message : "schema failed");
        sqlite3_free(message);
        return nullptr;
    }
    return board;
}

// `done` runs before this returns but after the inner call has released the mutex, so it may use
// the board again.
void SqliteRankingBoard::Submit(std::string nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                                std::function<void(Written)> done) {
    Written w;
    w.ok = Submit(nickname, stage, score, atMs, w.own, w.improved, w.error);
    done(std::move(w));
}

void SqliteRankingBoard::Read(std::size_t top, std::optional<std::string> nickname, std::function<void(Board)> done) {
    Board b;
    // The player's row is looked up only when a nickname was given and the top list was read.
    b.ok = Top(top, b.top, b.error) && (!nickname || Find(*nickname, b.own, b.error));
    done(std::move(b));
}

bool SqliteRankingBoard::Submit(std::string_view nickname, std::uint32_t stage, std::int32_t score, std::int64_t atMs,
                                RankingEntry& own, bool& improved, std::string& error) {
    std::lock_guard lock(_mutex);
    // Insert and compare are one statement. With a best of 500, another 500 changes nothing and
    // keeps its old time; 600 replaces score, stage and time together.
    Statement up(_db,
                 "INSERT INTO best (nickname, score, stage, at_ms) VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT(nickname) DO UPDATE SET score = excluded.score, stage = excluded.stage, "
                 "at_ms = excluded.at_ms WHERE excluded.score > best.score");
    if (!up.Ok()) {
        error = DbError(_db);
        return false;
    }
    up.Text(1, nickname);
    up.Int(2, score);
    up.Int(3, stage);
    up.Int(4, atMs);
    if (up.Step() != SQLITE_DONE) {
        error = DbError(_db);
        return false;
    }
    // Zero when the WHERE clause turned the update down. It must be read before any other write on
    // this connection, hence still under the lock.
    improved = sqlite3_changes(_db) > 0;
    return FindLocked(nickname, own, error);
}

bool SqliteRankingBoard::Top(std::size_t n, std::vector<RankingEntry>& out, std::string& error) {
    std::lock_guard lock(_mutex);
    out.clear();
    // The nickname settles ties in both score and time, so that ranks counted here agree with
    // those of FindLocked.
    Statement q(_db, "SELECT nickname, score, stage FROM best ORDER BY score DESC, at_ms ASC, nickname ASC LIMIT ?1");
    if (!q.Ok()) {
        error = DbError(_db);
        return false;
    }
    q.Int(1, static_cast<std::int64_t>(n));
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        RankingEntry e;
        e.rank = static_cast<std::uint32_t>(out.size() + 1);
        e.nickname = q.ColText(0);
        e.score = static_cast<std::int32_t>(q.ColInt(1));
        e.stage = static_cast<std::uint32_t>(q.ColInt(2));
        out.push_back(std::move(e));
    }
    // The loop also ends on an error; only SQLITE_DONE means that the list is complete.
    if (rc != SQLITE_DONE) {
        error = DbError(_db);
        return false;
    }
    return true;
}

bool SqliteRankingBoard::Find(std::string_view nickname, RankingEntry& own, std::string& error) {
    std::lock_guard lock(_mutex);
    return FindLocked(nickname, own, error);
}

// The caller holds `_mutex`. Submit calls this rather than Find, which would lock the
// non-recursive mutex a second time.
bool SqliteRankingBoard::FindLocked(std::string_view nickname, RankingEntry& own, std::string& error) {
    own = RankingEntry{};
    own.nickname = std::string(nickname);
    // The rank is one more than the number of rows ahead. With scores 900, 700 and 700, the later
    // 700 has two rows ahead and gets rank 3.
    Statement q(_db,
                "SELECT b.score, b.stage, (SELECT COUNT(*) FROM best o WHERE o.score > b.score OR "
                "(o.score = b.score AND (o.at_ms < b.at_ms OR (o.at_ms = b.at_ms AND o.nickname < b.nickname)))) "
                "FROM best b WHERE b.nickname = ?1");
    if (!q.Ok()) {
        error = DbError(_db);
        return false;
    }
    q.Text(1, nickname);
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
        own.score = static_cast<std::int32_t>(q.ColInt(0));
        own.stage = static_cast<std::uint32_t>(q.ColInt(1));
        own.rank = static_cast<std::uint32_t>(q.ColInt(2) + 1);
        return true;
    }
    if (rc != SQLITE_DONE) {
        error = DbError(_db);
        return false;
    }
    // No row is a success too: `own` keeps the nickname and rank 0.
    return true;
}

}  // namespace ob
