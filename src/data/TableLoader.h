// TableLoader: reads one table resource of the folder "Datas" into typed records, turning every
// defect (missing resource, repeated key or column, missing column, bad number, blank line) into
// a TableError that names the table, the row key and the column. Used by the data controller,
// the localization controller and the quest controller at their creation.
#pragma once

#include <functional>
#include <string>

#include "data/CSVStream.h"
#include "data/OrderedMap.h"
#include "data/TableError.h"

namespace ob {

class TableLoader {
public:
    static constexpr const char* Folder = "Datas";

    // The raw keyed table; reader failures become TableErrors.
    static CSVTable Read(const std::string& table);

    // Builds a Record from every row, in file order, and adds it under keyOf(record) (the row key
    // when keyOf is empty). A repeated key is a defect, unless dropRepeated: then it is reported
    // as "ERROR!!! : " + key on the error log and the later row is dropped.
    template <class Record>
    static void Load(const std::string& table, OrderedMap<std::string, Record>& into,
                     const std::function<std::string(const Record&)>& keyOf = {}, bool dropRepeated = false) {
        const CSVTable rows = Read(table);
        into.reserve(into.size() + rows.size());
        for (const auto& [rowKey, row] : rows) {
            Record record = Build<Record>(table, rowKey, row);
            std::string key = keyOf ? keyOf(record) : rowKey;
            if (into.contains(key)) {
                if (dropRepeated) {
                    ReportDropped(key);
                    continue;
                }
                throw TableError(table, key, row.size() ? row.ColumnAt(0) : std::string(), "repeated key");
            }
            into.insert(key, std::move(record));
        }
    }

    // For a table the game cannot play without (no planets, no characters, no texts...): a
    // table with a header and no rows, or no lines at all, is a defect.
    template <class Record>
    static void RequireRows(const std::string& table, const OrderedMap<std::string, Record>& rows) {
        if (rows.empty()) throw TableError(table, "", "", "no rows");
    }

    template <class Record>
    static Record Build(const std::string& table, const std::string& rowKey, const CSVRecord& row) {
        try {
            return Record(row);
        } catch (const TableError& e) {
            throw Locate(e, table, rowKey, row);
        }
    }

private:
    static TableError Locate(const TableError& e, const std::string& table, const std::string& rowKey,
                             const CSVRecord& row);
    static void ReportDropped(const std::string& key);
};

}  // namespace ob
