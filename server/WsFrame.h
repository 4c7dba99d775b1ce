// The WebSocket wire format as orbit-server speaks it (server side of RFC 6455, no extensions):
// the handshake's accept key, the header of an unmasked frame, and one masked client frame
// parsed and unmasked in place. The connection itself lives in Session; keeping the framing
// here lets a connection hold no buffers of its own while idle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ob::ws {

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes used by the server.
constexpr std::uint16_t kCloseNormal = 1000;
constexpr std::uint16_t kCloseGoingAway = 1001;
constexpr std::uint16_t kCloseProtocolError = 1002;
constexpr std::uint16_t kClosePolicy = 1008;
constexpr std::uint16_t kCloseTooBig = 1009;

constexpr std::size_t kMaxHeader = 10;  // an unmasked server frame's header at most

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string AcceptKey(std::string_view clientKey);
// A client key as the handshake must carry it (the base64 of 16 bytes, 24 characters).
bool IsValidClientKey(std::string_view clientKey);

// Writes the header of a final unmasked frame into out (kMaxHeader bytes); returns its length.
std::size_t EncodeHeader(std::uint8_t* out, Opcode op, std::size_t payloadSize);

struct Frame {
    Opcode op = Opcode::Binary;
    bool fin = true;
    std::span<std::uint8_t> payload;  // unmasked, inside the parsed bytes
};

enum class Parse { Frame, NeedMore, ProtocolError, TooBig };

// Parses the client frame at the start of data. A frame is unmasked in place and `used` set
// to its length. A payload longer than maxPayload is TooBig as soon as the header says so.
Parse ParseClientFrame(std::span<std::uint8_t> data, std::size_t maxPayload, Frame& frame, std::size_t& used);

}  // namespace ob::ws
