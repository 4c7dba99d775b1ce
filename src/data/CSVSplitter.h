// Splits comma-separated text the way the game's tables are defined: lines at CR LF, LF CR, LF or
// CR (tried in that order), and cells at every comma that has an even number of double quotes
// after it on the line. Quotes are kept as written. A direct scan; no regular expression.
// Pieces are views into the caller's text.
#pragma once

#include <string_view>
#include <vector>

namespace ob {

class CSVSplitter {
public:
    // Cells of one line; always at least one (an empty line gives one empty cell).
    static std::vector<std::string_view> SplitCells(std::string_view line);
    static void SplitCells(std::string_view line, std::vector<std::string_view>& out);

    // Lines of a resource text; always at least one (an empty text gives one empty line).
    static std::vector<std::string_view> SplitLines(std::string_view text);

    // Lines as a file reader gives them: CR, LF or CR LF end a line; no empty last line after
    // a final line end; an empty text has no lines.
    static std::vector<std::string_view> SplitFileLines(std::string_view text);

    // Leading and trailing white space removed (ASCII and the Unicode space characters).
    static std::string_view Trim(std::string_view text);

    // Text without a leading UTF-8 byte-order mark.
    static std::string_view StripBom(std::string_view text);
};

}  // namespace ob
