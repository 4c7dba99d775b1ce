/*
 * Turns the realtime messages between client and server into bytes and back. A frame is one
 * operation byte followed by its fields in a fixed order, without names or markers, so each
 * encoder must write exactly what the matching case of DecodeClientRequest or DecodeServerMessage
 * reads. Bytes left over at the end make decoding fail. Event values stay raw in a client request:
 * ValidateValues checks them, EncodeEvent can pass them on unchanged, and DecodeServerMessage
 * turns them into typed values. The encoders clear `out` first, so one buffer can serve many
 * messages.
 */
#include "protocol/Messages.h"

#include "protocol/WireReader.h"
#include "protocol/WireWriter.h"

namespace ob {

// The switch has no default, so compilers can warn about an enumerator that is not listed. The
// final return is still needed: DecodeServerMessage casts any 16-bit number to the enum, and one
// without an enumerator ends up there.
const char* RealtimeErrorName(RealtimeError e) {
    switch (e) {
        case RealtimeError::None: return "None";
        case RealtimeError::Malformed: return "Malformed";
        case RealtimeError::FrameTooLarge: return "FrameTooLarge";
        case RealtimeError::WrongApplication: return "WrongApplication";
        case RealtimeError::WrongVersion: return "WrongVersion";
        case RealtimeError::HelloRequired: return "HelloRequired";
        case RealtimeError::BadNickname: return "BadNickname";
        case RealtimeError::NoOpenRoom: return "NoOpenRoom";
        case RealtimeError::RoomNameTaken: return "RoomNameTaken";
        case RealtimeError::BadRoomName: return "BadRoomName";
        case RealtimeError::BadMaxPlayers: return "BadMaxPlayers";
        case RealtimeError::NotInRoom: return "NotInRoom";
        case RealtimeError::AlreadyInRoom: return "AlreadyInRoom";
        case RealtimeError::BadValues: return "BadValues";
        case RealtimeError::RateLimited: return "RateLimited";
        case RealtimeError::SessionExpired: return "SessionExpired";
        case RealtimeError::ServerFull: return "ServerFull";
        case RealtimeError::ShuttingDown: return "ShuttingDown";
        case RealtimeError::BadReceivers: return "BadReceivers";
        case RealtimeError::SlowConsumer: return "SlowConsumer";
        case RealtimeError::BacklogOverflow: return "BacklogOverflow";
        case RealtimeError::BadSequence: return "BadSequence";
        case RealtimeError::TakenOver: return "TakenOver";
        case RealtimeError::BadScore: return "BadScore";
        case RealtimeError::RankingUnavailable: return "RankingUnavailable";
    }
    return "Unknown";
}

// The lead byte gives the length and the top bits, each following byte adds six more, and the
// finished code point is checked for range. For C3 A9 the lead gives 3, then (3 << 6) | 0x29 is
// 0xE9, which is valid. Empty text is valid too.
bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else return false;
        // Refuses a sequence cut off by the end before its bytes are read. Since i < n, the
        // subtraction cannot wrap.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses code points written longer than needed, those above 0x10FFFF and the surrogates.
        // C0 AF, for example, yields 0x2F, which fits in one byte, so it fails the two-byte
        // minimum of 0x80.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// The limit counts bytes, not characters: a name of three Hangul syllables takes nine. ASCII
// control characters are refused anywhere in the name, spaces are allowed, but a name of nothing
// but spaces is not.
bool IsValidName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes || !IsValidUtf8(name)) return false;
    bool anyVisible = false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (c != ' ') anyVisible = true;
    }
    return anyVisible;
}

// Walks the value list without storing it: a count byte, then a tag and a payload for each value.
// One Int takes six bytes, count, tag and four of payload; a seventh byte would make the final end
// check fail. The text limit holds for each text, not for their sum.
bool ValidateValues(std::span<const std::uint8_t> raw, const WireLimits& limits) {
    WireReader r(raw);
    const std::uint8_t count = r.U8();
    if (!r.Ok() || count > limits.maxValues) return false;
    for (std::uint8_t i = 0; i < count; ++i) {
        switch (static_cast<ValueTag>(r.U8())) {
            // Each 32-bit pattern is a valid Int, so reading past it is all the check there is;
            // the sign does not matter here.
            case ValueTag::Int: r.U32(); break;
            case ValueTag::Bool:
                if (r.U8() > 1) return false;
                break;
            case ValueTag::Text: {
                const std::string_view s = r.Str();
                if (s.size() > limits.maxTextBytes || !IsValidUtf8(s)) return false;
                break;
            }
            default: return false;
        }
        // Stops at the first value that runs past the end, instead of going through the rest of
        // the announced count.
        if (!r.Ok()) return false;
    }
    return r.AtEnd();
}

// Checks the structure only; the limits and the UTF-8 test belong to ValidateValues. After false,
// `out` may still hold the values read before the bad one, so use it only after true.
bool DecodeValues(std::span<const std::uint8_t> raw, RealtimeValues& out) {
    out.clear();
    WireReader r(raw);
    const std::uint8_t count = r.U8();
    for (std::uint8_t i = 0; i < count && r.Ok(); ++i) {
        switch (static_cast<ValueTag>(r.U8())) {
            case ValueTag::Int: out.emplace_back(r.I32()); break;
            case ValueTag::Bool: {
                const std::uint8_t b = r.U8();
                if (b > 1) return false;
                out.emplace_back(b == 1);
                break;
            }
            case ValueTag::Text: out.emplace_back(std::string(r.Str())); break;
            default: return false;
        }
    }
    return r.AtEnd();
}

// Reads the operation and its fields and reports what is wrong with the frame's form. Whether a
// name, version or player count is acceptable is left to the caller. After any result but None,
// `out` may be partly filled and must not be used.
RealtimeError DecodeClientRequest(std::span<const std::uint8_t> frame, const WireLimits& limits, ClientRequest& out) {
    out = ClientRequest{};
    WireReader r(frame);
    out.op = static_cast<ClientOp>(r.U8());
    switch (out.op) {
        case ClientOp::Hello:
            out.protocolVersion = r.U8();
            out.appId = r.Str();
            out.appVersion = r.Str();
            out.nickname = r.Str();
            out.token = r.Str();
            out.seq = r.U32();
            break;
        case ClientOp::SetNickname: out.nickname = r.Str(); break;
        case ClientOp::CreateRoom:
        case ClientOp::JoinRandomOrCreate:
            out.roomName = r.Str();
            out.maxPlayers = r.U8();
            break;
        case ClientOp::SetRoomOpen: {
            const std::uint8_t b = r.U8();
            if (b > 1) return RealtimeError::Malformed;
            out.flag = b == 1;
            break;
        }
        case ClientOp::RaiseEvent: {
            out.code = r.U8();
            const std::uint8_t receivers = r.U8();
            const std::uint8_t reliable = r.U8();
            // Tested before the ranges, so that a frame cut short is reported as Malformed and not
            // judged by bytes that were never there.
            if (!r.Ok()) return RealtimeError::Malformed;
            if (receivers > 1) return RealtimeError::BadReceivers;
            if (reliable > 1) return RealtimeError::Malformed;
            out.receivers = static_cast<Receivers>(receivers);
            out.flag = reliable == 1;
            // The values take up the whole rest of the frame. ValidateValues does the end check on
            // them, which is why this case returns here instead of going on to the one below.
            out.values = r.Rest();
            if (!ValidateValues(out.values, limits)) return RealtimeError::BadValues;
            return RealtimeError::None;
        }
        case ClientOp::Ack: out.seq = r.U32(); break;
        case ClientOp::SubmitScore:
            out.stage = r.U32();
            out.score = r.I32();
            break;
        case ClientOp::GetRanking: out.top = r.U16(); break;
        case ClientOp::ClaimSeat: out.ticket = r.Str(); break;
        case ClientOp::JoinRandom:
        case ClientOp::LeaveRoom:
        case ClientOp::LeaveLobby:
        // These requests are the operation byte alone; a second byte makes them Malformed.
        case ClientOp::Bye: break;
        default: return RealtimeError::Malformed;
    }
    return r.AtEnd() ? RealtimeError::None : RealtimeError::Malformed;
}

// Rebuilds a message from the server, copying its texts, so that they stay valid after the frame's
// buffer is reused. A flag is true only for 1; other bytes read as false, whereas
// DecodeClientRequest refuses them. After false the message may be partly filled.
bool DecodeServerMessage(std::span<const std::uint8_t> frame, ServerMessage& out) {
    out = ServerMessage{};
    WireReader r(frame);
    out.op = static_cast<ServerOp>(r.U8());
    switch (out.op) {
        case ServerOp::Welcome:
            out.token = std::string(r.Str());
            out.resumed = r.U8() == 1;
            break;
        case ServerOp::Error:
            out.requestOp = r.U8();
            out.error = static_cast<RealtimeError>(r.U16());
            out.text = std::string(r.Str());
            break;
        case ServerOp::JoinedRoom: {
            out.roomName = std::string(r.Str());
            out.yourNumber = r.U8();
            out.maxPlayers = r.U8();
            out.open = r.U8() == 1;
            out.created = r.U8() == 1;
            const std::uint8_t n = r.U8();
            // The Ok test ends the loop soon after the data runs out; without it a cut frame
            // announcing 255 players would add 255 entries.
            for (std::uint8_t i = 0; i < n && r.Ok(); ++i) {
                RealtimePlayer p;
                p.number = r.U8();
                p.nickname = std::string(r.Str());
                out.players.push_back(std::move(p));
            }
            break;
        }
        case ServerOp::PlayerEntered:
        case ServerOp::PlayerLeft:
            out.player.number = r.U8();
            out.player.nickname = std::string(r.Str());
            // Both operations carry this byte, so it has to be read for PlayerEntered as well, or
            // the end check would fail.
            out.dropped = r.U8() == 1;
            break;
        case ServerOp::Event:
            out.code = r.U8();
            out.sender = r.U8();
            out.seq = r.U32();
            if (!r.Ok()) return false;
            // The value list runs to the end of the frame, and DecodeValues does the end check
            // itself.
            return DecodeValues(r.Rest(), out.values);
        case ServerOp::RoomOpenChanged: out.open = r.U8() == 1; break;
        case ServerOp::NicknameSet:
        case ServerOp::Shutdown: out.text = std::string(r.Str()); break;
        case ServerOp::ScoreRecorded:
        case ServerOp::Ranking: {
            // Both messages hold the player's own entry. Ranking puts a counted list before it,
            // ScoreRecorded puts the `improved` byte after it.
            if (out.op == ServerOp::Ranking) {
                const std::uint16_t n = r.U16();
                for (std::uint16_t i = 0; i < n && r.Ok(); ++i) {
                    RankingEntry e;
                    e.rank = r.U32();
                    e.nickname = std::string(r.Str());
                    e.score = r.I32();
                    e.stage = r.U32();
                    out.ranking.push_back(std::move(e));
                }
            }
            out.own.rank = r.U32();
            out.own.nickname = std::string(r.Str());
            out.own.score = r.I32();
            out.own.stage = r.U32();
            if (out.op == ServerOp::ScoreRecorded) out.improved = r.U8() == 1;
            break;
        }
        case ServerOp::Redirect:
            out.address = std::string(r.Str());
            out.ticket = std::string(r.Str());
            break;
        case ServerOp::LeftRoom:
        case ServerOp::LeftLobby: break;
        default: return false;
    }
    return r.AtEnd();
}

// `lastSeq` travels last and arrives as `seq`, the field that an Ack uses too.
void EncodeHello(std::vector<std::uint8_t>& out, std::string_view appId, std::string_view appVersion,
                 std::string_view nickname, std::string_view token, std::uint32_t lastSeq) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::Hello));
    w.U8(kProtocolVersion);
    w.Str(appId);
    w.Str(appVersion);
    w.Str(nickname);
    w.Str(token);
    w.U32(lastSeq);
}

void EncodeSetNickname(std::vector<std::uint8_t>& out, std::string_view nickname) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::SetNickname));
    w.Str(nickname);
}

// Meant for CreateRoom and JoinRandomOrCreate, which share one case in the decoder. JoinRandom has
// no fields and would be refused in this form.
void EncodeRoomRequest(std::vector<std::uint8_t>& out, ClientOp op, std::string_view name, std::uint8_t maxPlayers) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(op));
    w.Str(name);
    w.U8(maxPlayers);
}

void EncodeSetRoomOpen(std::vector<std::uint8_t>& out, bool open) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::SetRoomOpen));
    w.U8(open ? 1 : 0);
}

// `receivers` and `reliable` come before the values, as the decoder takes everything behind them
// for the value list.
void EncodeRaiseEvent(std::vector<std::uint8_t>& out, std::uint8_t code, Receivers receivers, bool reliable,
                      const RealtimeValues& values) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::RaiseEvent));
    w.U8(code);
    w.U8(static_cast<std::uint8_t>(receivers));
    w.U8(reliable ? 1 : 0);
    w.Values(values);
}

void EncodeAck(std::vector<std::uint8_t>& out, std::uint32_t seq) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::Ack));
    w.U32(seq);
}

// For requests without fields, such as LeaveRoom or Bye. One that has fields would end before its
// first field and be refused.
void EncodeOp(std::vector<std::uint8_t>& out, ClientOp op) {
    out.clear();
    out.push_back(static_cast<std::uint8_t>(op));
}

void EncodeWelcome(std::vector<std::uint8_t>& out, std::string_view token, bool resumed) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Welcome));
    w.Str(token);
    w.U8(resumed ? 1 : 0);
}

void EncodeError(std::vector<std::uint8_t>& out, std::uint8_t requestOp, RealtimeError error,
                 std::string_view message) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Error));
    w.U8(requestOp);
    w.U16(static_cast<std::uint16_t>(error));
    w.Str(message);
}

void EncodeJoinedRoom(std::vector<std::uint8_t>& out, std::string_view roomName, std::uint8_t yourNumber,
                      std::uint8_t maxPlayers, bool open, bool created, std::span<const RealtimePlayer> players) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::JoinedRoom));
    w.Str(roomName);
    w.U8(yourNumber);
    w.U8(maxPlayers);
    w.U8(open ? 1 : 0);
    w.U8(created ? 1 : 0);
    // The count is a single byte, so the list is cut at 255 and count and entries agree. Uncut,
    // 300 players would be announced as 44, and the entries left over would make the decoder
    // refuse the frame.
    const std::size_t n = players.size() > 0xFF ? 0xFF : players.size();
    w.U8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.U8(players[i].number);
        w.Str(players[i].nickname);
    }
}

// Serves PlayerEntered and PlayerLeft, which share one layout; `dropped` is written for both.
void EncodePlayerChange(std::vector<std::uint8_t>& out, ServerOp op, std::uint8_t number, std::string_view nickname,
                        bool dropped) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(op));
    w.U8(number);
    w.Str(nickname);
    w.U8(dropped ? 1 : 0);
}

// `rawValues` must already be in wire form with its count byte, like the `values` that
// DecodeClientRequest leaves after its check. They are copied as they are, so passing an event on
// needs no decoding.
void EncodeEvent(std::vector<std::uint8_t>& out, std::uint8_t code, std::uint8_t sender, std::uint32_t seq,
                 std::span<const std::uint8_t> rawValues) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Event));
    w.U8(code);
    w.U8(sender);
    w.U32(seq);
    w.Bytes(rawValues);
}

// The server's counterpart of EncodeOp, for LeftRoom and LeftLobby, the server messages without
// fields.
void EncodeServerOp(std::vector<std::uint8_t>& out, ServerOp op) {
    out.clear();
    out.push_back(static_cast<std::uint8_t>(op));
}

void EncodeRoomOpenChanged(std::vector<std::uint8_t>& out, bool open) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::RoomOpenChanged));
    w.U8(open ? 1 : 0);
}

// The decoder reads this and Shutdown in one case and puts the string into `text` for both.
void EncodeNicknameSet(std::vector<std::uint8_t>& out, std::string_view nickname) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::NicknameSet));
    w.Str(nickname);
}

void EncodeShutdown(std::vector<std::uint8_t>& out, std::string_view reason) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Shutdown));
    w.Str(reason);
}

}  // namespace ob

namespace ob {

namespace {
// Writes one ranking entry for ScoreRecorded and Ranking. DecodeServerMessage reads this order in
// two places, the list loop and the own entry, so a change here needs both changed.
void PutEntry(WireWriter& w, const RankingEntry& e) {
    w.U32(e.rank);
    w.Str(e.nickname);
    w.I32(e.score);
    w.U32(e.stage);
}
}  // namespace

// The stage is unsigned and the score signed, so a negative score comes through with its sign.
void EncodeSubmitScore(std::vector<std::uint8_t>& out, std::uint32_t stage, std::int32_t score) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::SubmitScore));
    w.U32(stage);
    w.I32(score);
}

void EncodeGetRanking(std::vector<std::uint8_t>& out, std::uint16_t top) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::GetRanking));
    w.U16(top);
}

void EncodeClaimSeat(std::vector<std::uint8_t>& out, std::string_view ticket) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ClientOp::ClaimSeat));
    w.Str(ticket);
}

void EncodeRedirect(std::vector<std::uint8_t>& out, std::string_view address, std::string_view ticket) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Redirect));
    w.Str(address);
    w.Str(ticket);
}

// The flag follows the entry; the decoder reads it only for ScoreRecorded.
void EncodeScoreRecorded(std::vector<std::uint8_t>& out, const RankingEntry& own, bool improved) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::ScoreRecorded));
    PutEntry(w, own);
    w.U8(improved ? 1 : 0);
}

// The own entry is always written, even behind an empty list, because the decoder expects it after
// the counted ones. The count has 16 bits, so of 70000 entries the first 65535 are sent.
void EncodeRanking(std::vector<std::uint8_t>& out, std::span<const RankingEntry> top, const RankingEntry& own) {
    out.clear();
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(ServerOp::Ranking));
    const std::size_t n = top.size() > 0xFFFF ? 0xFFFF : top.size();
    w.U16(static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) PutEntry(w, top[i]);
    PutEntry(w, own);
}

}  // namespace ob
