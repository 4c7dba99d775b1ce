/*
 * Builds the text lines of an in-memory table. The header and the list forms of AddLines go
 * through Join, which throws on an empty list, while a single string is stored as given.
 */
#include "data/CSVObject.h"

#include "data/CSVError.h"

namespace ob {

std::string CSVObject::Join(const std::string* cells, std::size_t count) {
    if (count == 0) throw CSVError("CSVObject: a line needs at least one cell");
    // Starts with the commas: "a" and "bc" need 1 + 3 = 4 characters. The check above keeps count
    // - 1 from wrapping at zero.
    std::size_t total = count - 1;
    for (std::size_t i = 0; i < count; ++i) total += cells[i].size();
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += cells[i];
    }
    return out;
}

std::string CSVObject::Colums() const {
    if (_rowList.empty()) throw CSVError("CSVObject: a table needs at least one column");
    return Join(_rowList.data(), _rowList.size());
}

void CSVObject::AddLines(const std::string& element) { _elementsList.push_back(element); }

void CSVObject::AddLines(const std::vector<std::string>& elements) {
    _elementsList.push_back(Join(elements.data(), elements.size()));
}

void CSVObject::AddLines(std::initializer_list<std::string> elements) {
    _elementsList.push_back(Join(elements.begin(), elements.size()));
}

void CSVObject::AddLines(const std::vector<std::vector<std::string>>& elementsList) {
    // An empty inner list throws here with the earlier lines already added.
    for (const auto& line : elementsList) AddLines(line);
}

}  // namespace ob
