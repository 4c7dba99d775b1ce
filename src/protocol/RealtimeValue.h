// One element of an event's content as it travels between players: a 32-bit integer, a boolean
// or a text (decimal numbers travel as their decimal text). Used by the protocol, the server's
// validation and the client's event callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ob {

using RealtimeValue = std::variant<std::int32_t, bool, std::string>;
using RealtimeValues = std::vector<RealtimeValue>;

enum class ValueTag : std::uint8_t { Int = 1, Bool = 2, Text = 3 };

}  // namespace ob
