// The messages of orbit-server's wire protocol and their encoding. One WebSocket binary frame
// carries one message: an operation byte, then its fields (little-endian integers, texts with a
// 16-bit length, value arrays as a count byte and tagged values). Client requests decode into
// views over the frame (no copies, for the relay path); server messages decode into owned data
// for the client. Shared by server/ and the client in platform/services.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/RealtimeError.h"
#include "protocol/RealtimeValue.h"

namespace ob {

inline constexpr std::uint8_t kProtocolVersion = 1;

enum class ClientOp : std::uint8_t {
    Hello = 1,
    SetNickname = 2,
    JoinRandom = 3,
    CreateRoom = 4,
    JoinRandomOrCreate = 5,
    SetRoomOpen = 6,
    LeaveRoom = 7,
    LeaveLobby = 8,
    RaiseEvent = 9,
    Ack = 10,
    Bye = 11,
    SubmitScore = 12,  // a new best solo score: stage, score (as the player's nickname)
    GetRanking = 13,   // the best N players and the asking player's own rank
    ClaimSeat = 14,    // after a redirect: the seat ticket the other node handed out
};

enum class ServerOp : std::uint8_t {
    Welcome = 0x81,
    Error = 0x82,
    JoinedRoom = 0x83,
    PlayerEntered = 0x84,
    PlayerLeft = 0x85,
    Event = 0x86,
    LeftRoom = 0x87,
    LeftLobby = 0x88,
    RoomOpenChanged = 0x89,
    NicknameSet = 0x8A,
    Shutdown = 0x8B,
    ScoreRecorded = 0x8C,  // answer to SubmitScore: the player's best and rank now
    Ranking = 0x8D,        // answer to GetRanking
    Redirect = 0x8E,       // the room is on another node: its address and a seat ticket
};

enum class Receivers : std::uint8_t { Others = 0, All = 1 };

// Limits every value array and name must respect; the server takes them from its settings.
struct WireLimits {
    std::size_t maxValues = 32;
    std::size_t maxTextBytes = 256;
    std::size_t maxNameBytes = 32;
};

// A decoded client request. Texts and the value bytes point into the frame it came from.
struct ClientRequest {
    ClientOp op = ClientOp::Hello;
    std::uint8_t protocolVersion = 0;
    std::string_view appId, appVersion, nickname, token, roomName;
    std::uint32_t seq = 0;  // Hello: last reliable event seen; Ack: acknowledged up to
    std::uint8_t maxPlayers = 0;
    std::uint32_t stage = 0;  // SubmitScore
    std::int32_t score = 0;   // SubmitScore
    std::uint16_t top = 0;    // GetRanking: how many rows
    std::string_view ticket;  // ClaimSeat
    bool flag = false;        // SetRoomOpen: open; RaiseEvent: reliable
    std::uint8_t code = 0;
    Receivers receivers = Receivers::Others;
    std::span<const std::uint8_t> values;  // count byte and tagged values, already validated
};

struct RealtimePlayer {
    std::uint8_t number = 0;
    std::string nickname;
};

// One row of the online ranking; rank counts from 1, ties go to the earlier score.
struct RankingEntry {
    std::uint32_t rank = 0;
    std::string nickname;
    std::int32_t score = 0;
    std::uint32_t stage = 0;
};

// A decoded server message, owned.
struct ServerMessage {
    ServerOp op = ServerOp::Welcome;
    std::string token;           // Welcome
    bool resumed = false;        // Welcome: the seat of a dropped session was taken back
    std::uint8_t requestOp = 0;  // Error: the request that was refused (0 = the connection)
    RealtimeError error = RealtimeError::None;
    std::string text;      // Error / Shutdown: message; NicknameSet: the nickname
    std::string roomName;  // JoinedRoom
    std::uint8_t yourNumber = 0, maxPlayers = 0;
    bool open = false, created = false;   // JoinedRoom, RoomOpenChanged (open)
    std::vector<RealtimePlayer> players;  // JoinedRoom: everyone inside, the receiver too
    RealtimePlayer player;                // PlayerEntered / PlayerLeft
    bool dropped = false;                 // PlayerLeft: lost its connection (may come back) rather than left
    std::uint8_t code = 0, sender = 0;    // Event
    std::uint32_t seq = 0;                // Event: reliable sequence number, 0 when unreliable
    RealtimeValues values;                // Event
    std::vector<RankingEntry> ranking;    // Ranking: the best rows, in order
    RankingEntry own;                     // ScoreRecorded, Ranking: the asking player (rank 0: not ranked)
    bool improved = false;                // ScoreRecorded: the submitted score became the player's best
    std::string address;                  // Redirect: HOST:PORT of the node that has the room
    std::string ticket;                   // Redirect: what to claim the seat with there
};

// True for a nickname or room name of 1..maxBytes bytes of valid UTF-8 without control
// characters and not only spaces.
bool IsValidName(std::string_view name, std::size_t maxBytes);
// True for valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
// Checks a value array (count byte first) against the limits; it must fill the span exactly.
bool ValidateValues(std::span<const std::uint8_t> raw, const WireLimits& limits);
bool DecodeValues(std::span<const std::uint8_t> raw, RealtimeValues& out);

// Decodes one client frame; returns None or the reason it was refused.
RealtimeError DecodeClientRequest(std::span<const std::uint8_t> frame, const WireLimits& limits, ClientRequest& out);
// Decodes one server frame; false when it is malformed.
bool DecodeServerMessage(std::span<const std::uint8_t> frame, ServerMessage& out);

// Client requests. Each clears `out` first.
void EncodeHello(std::vector<std::uint8_t>& out, std::string_view appId, std::string_view appVersion,
                 std::string_view nickname, std::string_view token, std::uint32_t lastSeq);
void EncodeSetNickname(std::vector<std::uint8_t>& out, std::string_view nickname);
void EncodeRoomRequest(std::vector<std::uint8_t>& out, ClientOp op, std::string_view name, std::uint8_t maxPlayers);
void EncodeSetRoomOpen(std::vector<std::uint8_t>& out, bool open);
void EncodeRaiseEvent(std::vector<std::uint8_t>& out, std::uint8_t code, Receivers receivers, bool reliable,
                      const RealtimeValues& values);
void EncodeAck(std::vector<std::uint8_t>& out, std::uint32_t seq);
void EncodeOp(std::vector<std::uint8_t>& out, ClientOp op);  // JoinRandom, LeaveRoom, LeaveLobby, Bye
void EncodeSubmitScore(std::vector<std::uint8_t>& out, std::uint32_t stage, std::int32_t score);
void EncodeGetRanking(std::vector<std::uint8_t>& out, std::uint16_t top);
void EncodeClaimSeat(std::vector<std::uint8_t>& out, std::string_view ticket);

// Server messages. Each clears `out` first.
void EncodeWelcome(std::vector<std::uint8_t>& out, std::string_view token, bool resumed);
void EncodeError(std::vector<std::uint8_t>& out, std::uint8_t requestOp, RealtimeError error, std::string_view message);
void EncodeJoinedRoom(std::vector<std::uint8_t>& out, std::string_view roomName, std::uint8_t yourNumber,
                      std::uint8_t maxPlayers, bool open, bool created, std::span<const RealtimePlayer> players);
void EncodePlayerChange(std::vector<std::uint8_t>& out, ServerOp op, std::uint8_t number, std::string_view nickname,
                        bool dropped);
// `rawValues` is a validated value array as it arrived from the sender.
void EncodeEvent(std::vector<std::uint8_t>& out, std::uint8_t code, std::uint8_t sender, std::uint32_t seq,
                 std::span<const std::uint8_t> rawValues);
void EncodeServerOp(std::vector<std::uint8_t>& out, ServerOp op);  // LeftRoom, LeftLobby
void EncodeRoomOpenChanged(std::vector<std::uint8_t>& out, bool open);
void EncodeNicknameSet(std::vector<std::uint8_t>& out, std::string_view nickname);
void EncodeShutdown(std::vector<std::uint8_t>& out, std::string_view reason);
void EncodeRedirect(std::vector<std::uint8_t>& out, std::string_view address, std::string_view ticket);
void EncodeScoreRecorded(std::vector<std::uint8_t>& out, const RankingEntry& own, bool improved);
void EncodeRanking(std::vector<std::uint8_t>& out, std::span<const RankingEntry> top, const RankingEntry& own);

}  // namespace ob
