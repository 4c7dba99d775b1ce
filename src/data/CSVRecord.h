// One row of a table resource: the cells by column name. The column names are shared by all rows
// of a table (CSVHeader). Columns beyond the row's own cell count are absent. A row also knows
// its table and line (1-based, the header is line 1) so that readers can name them in errors.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ob {

struct CSVHeader {
    std::string tableName;
    std::vector<std::string> columns;  // trimmed
    std::unordered_map<std::string, std::size_t> index;
};

class CSVRecord {
public:
    CSVRecord() = default;
    CSVRecord(std::shared_ptr<const CSVHeader> header, std::vector<std::string> values, std::size_t lineNumber)
        : _header(std::move(header)), _values(std::move(values)), _lineNumber(lineNumber) {}

    // Number of columns present in this row.
    std::size_t size() const { return _values.size(); }
    bool empty() const { return _values.empty(); }

    // The cell of a column, or nullptr when the column is absent from this row.
    const std::string* Find(const std::string& column) const;
    bool contains(const std::string& column) const { return Find(column) != nullptr; }
    std::size_t count(const std::string& column) const { return contains(column) ? 1 : 0; }
    // The cell of a column; a CSVError naming the table, line and column when it is absent.
    const std::string& at(const std::string& column) const;

    const std::string& ColumnAt(std::size_t i) const { return _header->columns[i]; }
    const std::string& ValueAt(std::size_t i) const { return _values[i]; }
    std::size_t LineNumber() const { return _lineNumber; }
    const std::string& TableName() const;

    // Column/value pairs in column order.
    class const_iterator {
    public:
        using value_type = std::pair<const std::string&, const std::string&>;
        const_iterator(const CSVRecord* r, std::size_t i) : _r(r), _i(i) {}
        value_type operator*() const { return {_r->ColumnAt(_i), _r->ValueAt(_i)}; }
        const_iterator& operator++() {
            ++_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return _i == o._i; }
        bool operator!=(const const_iterator& o) const { return _i != o._i; }

    private:
        const CSVRecord* _r;
        std::size_t _i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, _values.size()}; }

private:
    std::shared_ptr<const CSVHeader> _header;
    std::vector<std::string> _values;
    std::size_t _lineNumber = 0;
};

}  // namespace ob
