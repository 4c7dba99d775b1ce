// CellReader: reads the cells of one table row (column name -> trimmed cell text) with the
// conversions the table records use. Every failure is a TableError naming the column; the table
// loader adds the table name and row key. Numbers use the point as decimal separator whatever
// the device's locale.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/CSVRecord.h"
#include "data/TableError.h"

namespace ob {

class CellReader {
public:
    // Any map-like row whose find() gives an iterator to a (column, cell) pair.
    template <class Row>
    CellReader(const Row& row)  // NOLINT(google-explicit-constructor): records take rows directly
        : _find([&row](const std::string& column) -> const std::string* {
              auto it = row.find(column);
              return it == row.end() ? nullptr : &it->second;
          }) {}

    CellReader(const CSVRecord& row)  // NOLINT(google-explicit-constructor)
        : _find([&row](const std::string& column) { return row.Find(column); }) {}

    const std::string& Cell(const std::string& column) const;
    std::string Text(const std::string& column) const { return Cell(column); }
    int32_t Int(const std::string& column) const;
    // Any text that is not a whole number gives 0.
    int32_t LenientInt(const std::string& column) const;
    // An empty cell gives `whenEmpty`; anything else must be a whole number.
    int32_t IntOrEmpty(const std::string& column, int32_t whenEmpty) const;
    float Decimal(const std::string& column) const;
    // True exactly when the cell is "1".
    bool Flag(const std::string& column) const { return Cell(column) == "1"; }

    static std::optional<int32_t> ParseInt(const std::string& text);
    static std::optional<float> ParseDecimal(const std::string& text);

private:
    std::function<const std::string*(const std::string&)> _find;
};

}  // namespace ob
