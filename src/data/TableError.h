// TableError: a defect of a shipped table (missing column, bad number, repeated key, blank
// line). Thrown while the tables load; it names the table, the row key and the column so that
// the start-up can show the player (and the content author) exactly what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace ob {

class TableError : public std::runtime_error {
public:
    TableError(std::string table, std::string key, std::string column, std::string reason);

    const std::string& table() const { return _table; }
    const std::string& key() const { return _key; }
    const std::string& column() const { return _column; }
    const std::string& reason() const { return _reason; }

    // The same defect placed in its table and row (records only know the column).
    TableError In(const std::string& table, const std::string& key) const {
        return TableError(table, key, _column, _reason);
    }

private:
    std::string _table;
    std::string _key;
    std::string _column;
    std::string _reason;
};

}  // namespace ob
