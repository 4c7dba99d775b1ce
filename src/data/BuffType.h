// The kinds of buff a decoration item or a completed set grants. Stored and compared as integers;
// the table cell texts are the value names ("Gold", "Point", "Timedown", "Timeup").
#pragma once

namespace ob {

enum class BuffType : int { Gold = 0, Point = 1, Timedown = 2, Timeup = 3 };

}  // namespace ob
