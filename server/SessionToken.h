// Session tokens: the secret a client shows to take its seat back after a drop. 32 bytes from
// the kernel's random source, hex-encoded. Only a short prefix may ever be logged (Redact).
#pragma once

#include <string>
#include <string_view>

namespace ob {

class SessionToken {
public:
    static std::string Generate();
    static std::string Redact(std::string_view token);
    // Compares in time independent of where the texts differ.
    static bool Equal(std::string_view a, std::string_view b);
};

}  // namespace ob
