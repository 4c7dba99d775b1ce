/*
 * Reads a table and turns reader failures into errors that name the place. The reader's own
 * message is not parsed: after a failure the text is read again and scanned for the defect. Errors
 * raised later, while a record is built from a row, get their table, key and line number added
 * instead.
 */
#include "data/TableLoader.h"

#include <set>
#include <vector>

#include "data/CSVSplitter.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace ob {

namespace {

std::string Trim(std::string_view s) { return std::string(CSVSplitter::Trim(s)); }

// Lines and cells exactly as the reader splits them, to say which key or column its complaint is about.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view line : CSVSplitter::SplitLines(CSVSplitter::StripBom(text))) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    for (std::string_view cell : CSVSplitter::SplitCells(line)) cells.emplace_back(cell);
    return cells;
}

// Checks in order for a missing resource, a repeated column and a repeated key; the first one
// found is reported.
TableError Explain(const std::string& table, const std::string& readerMessage) {
    std::string text;
    if (!Resources::ReadText(std::string(TableLoader::Folder) + "/" + table, {".csv"}, text))
        return TableError(table, "", "", "missing table resource (" + readerMessage + ")");
    const auto lines = SplitLines(text);
    if (lines.empty()) return TableError(table, "", "", readerMessage);
    const auto header = SplitCells(lines[0]);
    std::set<std::string> seen;
    for (const auto& name : header)
        if (!seen.insert(Trim(name)).second) return TableError(table, "(header)", Trim(name), "repeated column");
    const std::string keyColumn = header.empty() ? std::string() : Trim(header[0]);
    std::set<std::string> keys;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Keys are compared untrimmed, unlike column names. The split must give at least one cell,
        // even for a blank line.
        const std::string key = SplitCells(lines[i])[0];
        // A single empty key passes as the first of its kind; a second one is reported as a blank
        // line.
        if (!keys.insert(key).second) {
            std::string reason = "repeated key (line " + std::to_string(i + 1) + ")";
            if (key.empty()) reason = "blank line or empty key (line " + std::to_string(i + 1) + ")";
            return TableError(table, key, keyColumn, reason);
        }
    }
    // The scan found nothing to blame, so the reader's message is passed on unchanged.
    return TableError(table, "", "", readerMessage);
}

}  // namespace

CSVTable TableLoader::Read(const std::string& table) {
    try {
        return CSVStream::ReadResources(Folder, table, true);
    } catch (const CSVError& e) {
        throw Explain(table, e.what());
    }
}

TableError TableLoader::Locate(const TableError& e, const std::string& table, const std::string& rowKey,
                               const CSVRecord& row) {
    std::string reason = e.reason();
    // An empty key with at most one cell means a blank line, which is named ahead of the original
    // reason.
    if (rowKey.empty() && row.size() <= 1) {
        reason = "blank line (line " + std::to_string(row.LineNumber()) + "); " + reason;
    } else {
        reason += " (line " + std::to_string(row.LineNumber()) + ")";
    }
    return TableError(table, rowKey, e.column(), reason);
}

void TableLoader::ReportDropped(const std::string& key) { Log::Error("ERROR!!! : " + key); }

}  // namespace ob
