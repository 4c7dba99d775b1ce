/*
 * Turns table text into keyed records and tables back into text. On the reading side,
 * ReadResources loads a resource and ParseResourceText takes the header from its first line, then
 * builds one record per kept line. On the file side, Open picks the starting text and position for
 * a writer from the mode, Read returns raw lines, and both forms of Save write what ToText
 * produces.
 */
#include "data/CSVStream.h"

#include <algorithm>
#include <memory>

#include "data/CSVSplitter.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Resources.h"

namespace ob {

CSVTable CSVStream::ParseResourceText(std::string_view text, bool allowNull, const std::string& tableName) {
    CSVTable table;
    const std::vector<std::string_view> lines = CSVSplitter::SplitLines(CSVSplitter::StripBom(text));
    // A header with nothing after it gives an empty table, and its column names are then not
    // checked for duplicates.
    if (lines.size() <= 1) return table;

    auto header = std::make_shared<CSVHeader>();
    header->tableName = tableName;
    std::vector<std::string_view> cells;
    CSVSplitter::SplitCells(lines[0], cells);
    header->columns.reserve(cells.size());
    for (std::string_view cell : cells) {
        std::string name(CSVSplitter::Trim(cell));
        // The position is the number of columns stored so far, so index and list stay in step.
        // Names are compared after trimming, so "Id" and " Id" clash.
        if (!header->index.emplace(name, header->columns.size()).second)
            throw CSVError("table \"" + tableName + "\" line 1: duplicate column \"" + name + "\"");
        header->columns.push_back(std::move(name));
    }
    // Each record holds a share of this header, so records stay usable after the table is gone.
    std::shared_ptr<const CSVHeader> shared = header;

    table.reserve(lines.size() - 1);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        CSVSplitter::SplitCells(lines[n], cells);
        // The test is on the untrimmed cell, so one holding just a space is not skipped. With
        // allowNull true, the empty line after a final line end becomes a record under the empty
        // key.
        if (!allowNull && cells[0].empty()) continue;
        // With three columns, a line of five cells keeps three and a line of two keeps two; the
        // third column is then absent from that record.
        const std::size_t count = std::min(cells.size(), shared->columns.size());
        std::vector<std::string> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) values.emplace_back(CSVSplitter::Trim(cells[i]));
        // The key keeps its white space although the stored value is trimmed: a first cell " 7" is
        // found under " 7" and reads as "7".
        std::string key(cells[0]);
        if (table.contains(key))
            throw CSVError("table \"" + tableName + "\" line " + std::to_string(n + 1) + ": duplicate key \"" + key +
                           "\"");
        // n counts from the header at 0, so n + 1 is the line number in the text; skipped lines
        // count too.
        table.insert(key, CSVRecord(shared, std::move(values), n + 1));
    }
    return table;
}

CSVTable CSVStream::ReadResources(std::string_view dataPath, std::string_view fileName, bool allowNull) {
    std::string resource(dataPath);
    if (!resource.empty() && resource.back() != '/') resource += '/';
    resource += fileName;
    std::string text;
    if (!Resources::ReadText(resource, {".csv"}, text)) throw CSVError("missing table resource \"" + resource + "\"");
    return ParseResourceText(text, allowNull, std::string(fileName));
}

std::filesystem::path CSVStream::FilePath(const std::filesystem::path& dataPath, std::string_view fileName) {
    return dataPath / (std::string(fileName) + ".csv");
}

TextFileWriter CSVStream::Open(const std::filesystem::path& dataPath, std::string_view fileName, FileMode mode) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::error_code ec;
    // With the error code passed, a failed query does not throw and counts as a file that does not
    // exist.
    const bool exists = std::filesystem::exists(file, ec);
    std::string content;
    // Leaves the content empty when there is no file, which is how OpenOrCreate and Append start a
    // new one.
    const auto readExisting = [&] {
        if (exists && !AtomicFile::Read(file, content)) throw CSVError("cannot read " + file.string());
    };
    switch (mode) {
        case FileMode::CreateNew:
            if (exists) throw CSVError("file already exists: " + file.string());
            return TextFileWriter(file, {}, 0);
        case FileMode::Create: return TextFileWriter(file, {}, 0);
        case FileMode::Open:
            if (!exists) throw CSVError("missing file " + file.string());
            readExisting();
            return TextFileWriter(file, std::move(content), 0);
        case FileMode::OpenOrCreate: readExisting(); return TextFileWriter(file, std::move(content), 0);
        case FileMode::Truncate:
            if (!exists) throw CSVError("missing file " + file.string());
            return TextFileWriter(file, {}, 0);
        case FileMode::Append: {
            readExisting();
            // The length is taken before the call, because the order in which arguments are
            // evaluated is not fixed and the move could empty the text first.
            const std::size_t end = content.size();
            return TextFileWriter(file, std::move(content), end);
        }
    }
    throw CSVError("unknown file mode");
}

bool CSVStream::Exist(const std::filesystem::path& dataPath, std::string_view fileName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FilePath(dataPath, fileName), ec);
}

std::vector<std::string> CSVStream::Read(const std::filesystem::path& dataPath, std::string_view fileName) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::string text;
    std::error_code ec;
    if (!AtomicFile::Read(file, text, &ec)) throw CSVError("cannot read " + file.string() + ": " + ec.message());
    std::vector<std::string> lines;
    // The views point into the local text, so each line is copied before returning.
    for (std::string_view line : CSVSplitter::SplitFileLines(CSVSplitter::StripBom(text))) lines.emplace_back(line);
    return lines;
}

std::string CSVStream::ToText(const CSVObject& csv) {
    std::string text = csv.Colums();
    text += '\n';
    for (const std::string& line : csv.ElementsView()) {
        text += line;
        text += '\n';
    }
    return text;
}

void CSVStream::Save(TextFileWriter& writer, const CSVObject& csv) {
    // The text is complete before Write is called, so a table without columns throws with nothing
    // written.
    writer.Write(ToText(csv));
    writer.Close();
}

void CSVStream::Save(const std::filesystem::path& dataPath, std::string_view fileName, const CSVObject& csv) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::string message;
    if (!AtomicFile::Write(file, ToText(csv), nullptr, &message)) throw CSVError(message);
}

}  // namespace ob
