/*
 * Builds a pattern row from its table cells, splitting the "Pattern" cell at each '|' into whole
 * numbers.
 */
#include "data/PatternLevelData.h"

namespace ob {

PatternLevelData::PatternLevelData(const CellReader& row)
    : number(row.Text("Number")), min(row.Int("Min")), max(row.Int("Max")) {
    const std::string& cell = row.Cell("Pattern");
    size_t start = 0;
    while (true) {
        // "3|5" gives the pieces "3" and "5"; an empty cell or a trailing '|' still hands ParseInt
        // an empty piece.
        const size_t bar = cell.find('|', start);
        const std::string piece = cell.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        auto value = CellReader::ParseInt(piece);
        if (!value) throw TableError("", "", "Pattern", "not a list of whole numbers split by '|': \"" + cell + "\"");
        patternList.push_back(*value);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

}  // namespace ob
