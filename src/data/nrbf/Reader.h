// Reads one object graph from MS-NRBF bytes (a header record, then class, string and array
// records, up to the message-end record; bytes after it are ignored). Damaged, truncated or
// unsupported input raises FormatError; every length and count is checked against the bytes
// left and against fixed limits, and nesting depth is bounded, so no input can crash or hang it.
#pragma once

#include <cstddef>
#include <string_view>

#include "data/nrbf/FormatError.h"
#include "data/nrbf/Graph.h"

namespace ob::nrbf {

class Reader {
public:
    struct Limits {
        std::size_t maxValues = 1u << 20;  // members and array elements in the whole stream
        // Besides, no more values than the stream's size can account for: a null-run record of
        // five bytes may stand for any number of array slots, and each slot costs memory. Real
        // saves declare a few hundred values in some kilobytes; legitimate spare capacity of
        // lists stays well inside this.
        std::size_t baseValues = 256;
        std::size_t valuesPerByte = 4;
        int maxDepth = 64;  // structures written inside structures
    };

    // `consumed` receives the offset just past the message-end record.
    static Graph Read(std::string_view bytes, std::size_t* consumed = nullptr);
    static Graph Read(std::string_view bytes, const Limits& limits, std::size_t* consumed = nullptr);
};

}  // namespace ob::nrbf
