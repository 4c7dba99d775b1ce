// The option reader on any file: it gives settings or raises OptionFormatError, and settings it
// gives are written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/CSVSplitter.h"
#include "data/CSVStream.h"
#include "data/OptionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::string_view line : ob::CSVSplitter::SplitFileLines(ob::CSVSplitter::StripBom(text)))
        lines.emplace_back(line);
    try {
        const ob::OptionData options = ob::OptionData::FromLines(lines);
        std::vector<std::string> again;
        const std::string saved = ob::CSVStream::ToText(options.ToCSVObject());
        for (std::string_view line : ob::CSVSplitter::SplitFileLines(saved)) again.emplace_back(line);
        if (!(ob::OptionData::FromLines(again) == options)) std::abort();
    } catch (const ob::OptionFormatError&) {
    }
    return 0;
}
