// The nickname rule of the first start: digits and Latin letters, or any character at or above
// code 128 (Korean among them), counted in 16-bit units; 4 to 16 units for a Latin-only name,
// 2 to 8 as soon as one unit is 128 or above.
#pragma once

#include <string>
#include <string_view>

namespace ob {

class NicknameRule {
public:
    static constexpr const char* kBadCharacter = "13119";  // empty, or a character outside the rule
    static constexpr const char* kBadLength = "13122";
    static constexpr const char* kAccepted = "13121";

    // Empty when the name is acceptable, else the text code of the failure.
    static std::string Check(std::string_view utf8);
    // The name as 16-bit units; false for text that is not valid UTF-8.
    static bool ToUtf16(std::string_view utf8, std::u16string& out);
};

}  // namespace ob
