// The numbers of the versus events on the wire (one byte each) and what each carries. The
// network controller sends and receives them; the parsers in VersusEvents.h check their content.
#pragma once

#include <cstdint>

namespace ob {

enum class EventCode : std::uint8_t {
    START = 0,        // stage number (int)
    CYCLEREADY = 1,   // never sent; ignored on receipt
    PATTERNSEND = 2,  // time left (decimal), then one int (0 or 1) per button of the pattern
    PATTERN = 3,      // hit (bool), button (int)
    SCORE = 4,        // percent (decimal), the round's points (int)
    GAMEEND = 5,      // total score (int), seconds played (decimal), planets broken (int)
    WAIT = 6,         // never sent; ignored on receipt
    LEFT = 7,         // as GAMEEND; never sent, handled on receipt
    PLANETSEND = 8,   // stage number (int)
    JOIN = 9,         // nickname (string), current character number (string)
};

const char* EventCodeName(EventCode code);

}  // namespace ob
