/*
 * Resolves a column name to a cell through the header index that rows share; at() turns a null
 * from Find into an error.
 */
#include "data/CSVRecord.h"

#include "data/CSVError.h"

namespace ob {

const std::string* CSVRecord::Find(const std::string& column) const {
    if (!_header) return nullptr;
    auto it = _header->index.find(column);
    // A short row has fewer cells than the header has columns: with two values, position 2 is
    // absent.
    if (it == _header->index.end() || it->second >= _values.size()) return nullptr;
    return &_values[it->second];
}

const std::string& CSVRecord::at(const std::string& column) const {
    if (const std::string* v = Find(column)) return *v;
    throw CSVError("table \"" + TableName() + "\" line " + std::to_string(_lineNumber) + ": missing column \"" +
                   column + "\"");
}

const std::string& CSVRecord::TableName() const {
    static const std::string none;
    return _header ? _header->tableName : none;
}

}  // namespace ob
