/*
 * Composes the message once from the four parts and keeps the parts, so that an error can be
 * rebuilt for another table and row.
 */
#include "data/TableError.h"

#include <utility>

namespace ob {

namespace {

std::string Compose(const std::string& table, const std::string& key, const std::string& column,
                    const std::string& reason) {
    std::string text = "Table \"" + (table.empty() ? std::string("?") : table) + "\", row \"" + key + "\"";
    if (!column.empty()) text += ", column \"" + column + "\"";
    return text + ": " + reason;
}

}  // namespace

// The base is initialised first, so the message is composed before the strings are moved away.
TableError::TableError(std::string table, std::string key, std::string column, std::string reason)
    : std::runtime_error(Compose(table, key, column, reason)),
      _table(std::move(table)),
      _key(std::move(key)),
      _column(std::move(column)),
      _reason(std::move(reason)) {}

}  // namespace ob
