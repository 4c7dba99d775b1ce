/*
 * Stateless helpers that turn WebSocket handshake keys and frame headers into bytes and back.
 * AcceptKey hashes the client's key with a fixed suffix and passes the digest through Base64.
 * EncodeHeader writes just a header and leaves the payload to the caller, while ParseClientFrame
 * checks a masked frame and hands out a view into the caller's own buffer.
 */
#include "WsFrame.h"

#include <boost/uuid/detail/sha1.hpp>

namespace ob::ws {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four characters, with '=' for bytes missing from the
// last group. A 20-byte digest gives (20 + 2) / 3 * 4 = 28 characters, the last one '='.
std::string Base64(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) | (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < size ? std::uint32_t{data[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[n & 63] : '=';
    }
    return out;
}
}  // namespace

std::string AcceptKey(std::string_view clientKey) {
    static constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    boost::uuids::detail::sha1 sha;
    sha.process_bytes(clientKey.data(), clientKey.size());
    sha.process_bytes(kGuid.data(), kGuid.size());
    boost::uuids::detail::sha1::digest_type d;
    sha.get_digest(d);
    std::uint8_t bytes[20];
    // The digest arrives as five 32-bit words; shifting by 24, 16, 8 and 0 puts the high byte
    // first whatever the machine's byte order.
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(d[i] >> (24 - 8 * b));
    return Base64(bytes, sizeof bytes);
}

bool IsValidClientKey(std::string_view key) {
    // As lenient as common servers: present and no longer than the base64 of 16 bytes.
    return !key.empty() && key.size() <= 24;
}

std::size_t EncodeHeader(std::uint8_t* out, Opcode op, std::size_t payloadSize) {
    out[0] = static_cast<std::uint8_t>(0x80 | static_cast<std::uint8_t>(op));
    if (payloadSize < 126) {
        out[1] = static_cast<std::uint8_t>(payloadSize);
        return 2;
    }
    // Big-endian length: 300 is written as 126, 0x01, 0x2C.
    if (payloadSize <= 0xFFFF) {
        out[1] = 126;
        out[2] = static_cast<std::uint8_t>(payloadSize >> 8);
        out[3] = static_cast<std::uint8_t>(payloadSize);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<std::uint8_t>(std::uint64_t{payloadSize} >> (56 - 8 * i));
    return 10;
}

// On any result but Parse::Frame, data, frame and used stay as they were, so after NeedMore the
// caller can try again with the same bytes and more behind them.
Parse ParseClientFrame(std::span<std::uint8_t> data, std::size_t maxPayload, Frame& frame, std::size_t& used) {
    if (data.size() < 2) return Parse::NeedMore;
    const std::uint8_t b0 = data[0], b1 = data[1];
    if (b0 & 0x70) return Parse::ProtocolError;  // no extension was agreed
    const auto op = static_cast<Opcode>(b0 & 0x0F);
    const bool fin = (b0 & 0x80) != 0;
    const bool control = (b0 & 0x08) != 0;
    switch (op) {
        case Opcode::Continuation:
        case Opcode::Text:
        case Opcode::Binary:
        case Opcode::Close:
        case Opcode::Ping:
        case Opcode::Pong: break;
        default: return Parse::ProtocolError;
    }
    if (!(b1 & 0x80)) return Parse::ProtocolError;  // a client masks every frame
    std::uint64_t length = b1 & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
        if (data.size() < 4) return Parse::NeedMore;
        length = (std::uint64_t{data[2]} << 8) | data[3];
        header = 4;
        if (length < 126) return Parse::ProtocolError;  // not the shortest form
    } else if (length == 127) {
        if (data.size() < 10) return Parse::NeedMore;
        length = 0;
        for (int i = 0; i < 8; ++i) length = (length << 8) | data[2 + i];
        header = 10;
        // 65535 would have fitted the two-byte form, so 65536 is the least length taken here; the
        // top bit must be clear.
        if (length >> 63 || length <= 0xFFFF) return Parse::ProtocolError;
    }
    if (control && (!fin || length > 125)) return Parse::ProtocolError;
    if (length > maxPayload) return Parse::TooBig;
    const std::size_t total = header + 4 + static_cast<std::size_t>(length);
    if (data.size() < total) return Parse::NeedMore;
    const std::uint8_t* mask = data.data() + header;
    std::uint8_t* payload = data.data() + header + 4;
    // Runs only once the whole frame is present: a second XOR over the same bytes would mask them
    // again. The key repeats every four bytes, so payload byte 5 uses mask[1].
    for (std::size_t i = 0; i < length; ++i) payload[i] ^= mask[i & 3];
    frame.op = op;
    frame.fin = fin;
    frame.payload = std::span<std::uint8_t>(payload, static_cast<std::size_t>(length));
    used = total;
    return Parse::Frame;
}

}  // namespace ob::ws
