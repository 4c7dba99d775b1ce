// The table reader on any text: it returns a table or raises CSVError, and its cells always
// join back into the line they came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/CSVSplitter.h"
#include "data/CSVStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : ob::CSVSplitter::SplitLines(text)) {
        std::string joined;
        const auto cells = ob::CSVSplitter::SplitCells(line);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) joined += ',';
            joined += cells[i];
        }
        if (joined != line) std::abort();
        const std::string_view trimmed = ob::CSVSplitter::Trim(line);
        if (trimmed.size() > line.size()) std::abort();
    }
    try {
        const ob::CSVTable table = ob::CSVStream::ParseResourceText(text, size % 2 == 0, "Fuzz");
        for (const auto& [key, row] : table) {
            for (auto [column, value] : row)
                if (row.Find(column) == nullptr) std::abort();
            (void)key;
        }
    } catch (const ob::CSVError&) {
    }
    return 0;
}
