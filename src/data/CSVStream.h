// Reads the game's comma-separated tables and writes its comma-separated files. All operations
// are static and stateless; the folder is always the caller's: "Datas" (a resource folder under
// the asset root) for tables, the persistent data folder for files written at run time.
// Errors (missing resource or file, duplicate key, failed write) are raised as CSVError.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/CSVError.h"
#include "data/CSVObject.h"
#include "data/CSVRecord.h"
#include "data/OrderedMap.h"
#include "data/TextFileWriter.h"

namespace ob {

// A table resource: records by their first cell, in file order.
using CSVTable = OrderedMap<std::string, CSVRecord>;

class CSVStream {
public:
    // The resource "{dataPath}/{fileName}" (a ".csv" asset) parsed into a keyed table. With
    // `allowNull` false, lines whose first cell is empty are skipped.
    static CSVTable ReadResources(std::string_view dataPath, std::string_view fileName, bool allowNull = true);
    // The parsing step of ReadResources on a text already loaded; `tableName` goes into errors.
    static CSVTable ParseResourceText(std::string_view text, bool allowNull = true, const std::string& tableName = {});

    // "{dataPath}/{fileName}.csv".
    static std::filesystem::path FilePath(const std::filesystem::path& dataPath, std::string_view fileName);
    static TextFileWriter Open(const std::filesystem::path& dataPath, std::string_view fileName, FileMode mode);
    static bool Exist(const std::filesystem::path& dataPath, std::string_view fileName);
    // Every line of the file, header included; a missing or unreadable file is an error.
    static std::vector<std::string> Read(const std::filesystem::path& dataPath, std::string_view fileName);
    // Writes the header line and every data line, each ended by a line feed, then closes the writer.
    static void Save(TextFileWriter& writer, const CSVObject& csv);
    // Creates or replaces "{dataPath}/{fileName}.csv" with the table (atomically).
    static void Save(const std::filesystem::path& dataPath, std::string_view fileName, const CSVObject& csv);
    static void Close(TextFileWriter& writer) { writer.Close(); }

    // The text Save writes for a table.
    static std::string ToText(const CSVObject& csv);
};

}  // namespace ob
