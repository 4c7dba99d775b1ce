// The object-file reader on any bytes: it gives a graph or raises FormatError. A graph it gives
// is written, read and written again to the same bytes; every stored record it holds survives an
// encode and decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/BinaryStream.h"
#include "data/ClearQuestData.h"
#include "data/DailyRecordData.h"
#include "data/PlanetDecoStateData.h"
#include "data/PlayerData.h"
#include "data/nrbf/Reader.h"
#include "data/nrbf/Writer.h"

namespace {

template <class T, class Same>
void TryRecord(const ob::nrbf::Graph& g, Same same) {
    try {
        const T record = T::FromNrbf(g);
        const T back = ob::BinaryStream::Decode<T>(ob::BinaryStream::Encode(record));
        if (!same(record, back)) std::abort();
    } catch (const ob::nrbf::FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ob::nrbf::Graph graph;
    try {
        graph = ob::nrbf::Reader::Read(bytes);
    } catch (const ob::nrbf::FormatError&) {
        return 0;
    }
    std::string once;
    try {
        once = ob::nrbf::Writer::Write(graph);
    } catch (const ob::nrbf::FormatError&) {
        // Structures that refer to each other more deeply than the writer nests: refused, not crashed.
        return 0;
    }
    const std::string twice = ob::nrbf::Writer::Write(ob::nrbf::Reader::Read(once));
    if (once != twice) std::abort();

    TryRecord<ob::PlayerData>(graph, [](const auto& a, const auto& b) { return a.SameContent(b); });
    TryRecord<ob::PlanetDecoStateData>(graph, [](const auto& a, const auto& b) { return a == b; });
    TryRecord<ob::ClearQuestData>(graph, [](const auto& a, const auto& b) { return a.SameContent(b); });
    TryRecord<ob::DailyRecordData>(graph, [](const auto& a, const auto& b) { return a.SameContent(b); });
    return 0;
}
