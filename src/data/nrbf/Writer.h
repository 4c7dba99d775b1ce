// Writes an object graph as MS-NRBF bytes in the order and with the ids the .NET runtime's own
// binary formatter uses: the root gets id 1; a library record precedes the first class that
// needs it; referenced objects are queued and written after the object that refers to them;
// structures are written inline with negative ids; a class seen before with the same members is
// written as a reference to its first layout; null runs in arrays are merged. Ids come from one
// counter that, as in the runtime, also moves on each repeated reference to an object.
#pragma once

#include <string>

#include "data/nrbf/FormatError.h"
#include "data/nrbf/Graph.h"

namespace ob::nrbf {

class Writer {
public:
    // Raises FormatError for a graph that cannot be written (a bad index, a member count or an
    // array size that does not match, a primitive of the wrong type).
    static std::string Write(const Graph& graph);
};

}  // namespace ob::nrbf
