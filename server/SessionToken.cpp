/*
 * Turns 32 random kernel bytes into a 64-character hex token, shortens tokens for log lines, and
 * compares two without stopping at the first difference.
 */
#include "SessionToken.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace ob {

std::string SessionToken::Generate() {
    std::uint8_t bytes[32];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues after what it already has.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("getrandom failed");
        }
        got += static_cast<std::size_t>(n);
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (std::uint8_t b : bytes) {
        // High half first: 0xa7 becomes "a7".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string SessionToken::Redact(std::string_view token) {
    if (token.empty()) return "-";
    return std::string(token.substr(0, 6)) + "...";
}

bool SessionToken::Equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace ob
