// An in-memory comma-separated table for writing: the column names and the data lines, each line
// already joined with commas. CSVStream::Save writes it out. Nothing is quoted or escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace ob {

class CSVObject {
public:
    explicit CSVObject(std::vector<std::string> columns) : _rowList(std::move(columns)) {}
    CSVObject(std::initializer_list<std::string> columns) : _rowList(columns) {}

    // The header line: the column names joined with ",". A table without columns is an error.
    std::string Colums() const;
    // A copy of the data lines.
    std::vector<std::string> Elements() const { return _elementsList; }
    const std::vector<std::string>& ElementsView() const { return _elementsList; }

    // One line, unchanged.
    void AddLines(const std::string& element);
    void AddLines(const char* element) { AddLines(std::string(element)); }
    // One line: the cells joined with ","; an empty list is an error.
    void AddLines(const std::vector<std::string>& elements);
    void AddLines(std::initializer_list<std::string> elements);
    // One joined line per inner list, in order.
    void AddLines(const std::vector<std::vector<std::string>>& elementsList);

    // A copy of the column names.
    std::vector<std::string> GetColumnList() const { return _rowList; }
    // The live column list (what GetColumnList(false) hands out).
    std::vector<std::string>& GetColumnList(bool copy) {
        (void)copy;
        return _rowList;
    }

private:
    static std::string Join(const std::string* cells, std::size_t count);

    std::vector<std::string> _rowList;
    std::vector<std::string> _elementsList;
};

}  // namespace ob
