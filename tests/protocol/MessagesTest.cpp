/*
 * Checks the message codec without a network: requests and server messages are encoded into a byte
 * buffer, decoded back and compared field by field. Malformed events are assembled byte by byte in
 * EventFrame, and other bad input comes from cutting or extending good frames. The round-trip
 * tests reuse one buffer and one result object throughout, so an encoder has to replace what the
 * buffer held and a decoder has to overwrite the fields it reports. Request decoding takes limits
 * and returns a reason code, while server message decoding returns only true or false.
 */
#include <gtest/gtest.h>

#include "protocol/Messages.h"
#include "protocol/WireWriter.h"

namespace ob {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ProtocolClientRequests, EveryRequestRoundTrips) {
    WireLimits limits;
    Bytes f;
    ClientRequest r;

    // f is not cleared between the blocks below. A request with a byte left over is Malformed, so
    // an encoder that appended to f instead of replacing its content would fail at the next
    // decode.
    EncodeHello(f, "orbit-breaker", "1.0", "별님", "abc", 77);
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::Hello);
    EXPECT_EQ(r.protocolVersion, kProtocolVersion);
    EXPECT_EQ(r.appId, "orbit-breaker");
    EXPECT_EQ(r.appVersion, "1.0");
    EXPECT_EQ(r.nickname, "별님");
    EXPECT_EQ(r.token, "abc");
    EXPECT_EQ(r.seq, 77u);

    EncodeRoomRequest(f, ClientOp::JoinRandomOrCreate, "room", 2);
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::JoinRandomOrCreate);
    EXPECT_EQ(r.roomName, "room");
    EXPECT_EQ(r.maxPlayers, 2);

    EncodeSetRoomOpen(f, false);
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::SetRoomOpen);
    EXPECT_FALSE(r.flag);

    // One below the largest 32-bit value: a sequence number squeezed through a signed or narrower
    // type would come back different.
    EncodeAck(f, 0xFFFFFFFEu);
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.seq, 0xFFFFFFFEu);

    EncodeSubmitScore(f, 12, -3);  // the server judges the value, the wire carries it as it is
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::SubmitScore);
    EXPECT_EQ(r.stage, 12u);
    EXPECT_EQ(r.score, -3);

    EncodeClaimSeat(f, "ticket");
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::ClaimSeat);
    EXPECT_EQ(r.ticket, "ticket");

    EncodeGetRanking(f, 50);
    ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
    EXPECT_EQ(r.op, ClientOp::GetRanking);
    EXPECT_EQ(r.top, 50);

    // These requests are sent as an op alone, so the op is the one thing to compare.
    for (ClientOp op : {ClientOp::JoinRandom, ClientOp::LeaveRoom, ClientOp::LeaveLobby, ClientOp::Bye}) {
        EncodeOp(f, op);
        ASSERT_EQ(DecodeClientRequest(f, limits, r), RealtimeError::None);
        EXPECT_EQ(r.op, op);
    }
}

TEST(ProtocolClientRequests, EventValuesKeepTypesAndOrder) {
    // Covers the three value types, each twice, with a negative number, the largest int32 and an
    // empty string among them. Equality of the whole list also checks order and type, so true
    // coming back as the integer 1 would fail.
    const RealtimeValues values = {std::int32_t{-5},         true,  std::string("35.5"),
                                   std::int32_t{2147483647}, false, std::string()};
    Bytes f;
    EncodeRaiseEvent(f, 7, Receivers::All, true, values);
    ClientRequest r;
    ASSERT_EQ(DecodeClientRequest(f, WireLimits{}, r), RealtimeError::None);
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.receivers, Receivers::All);
    EXPECT_TRUE(r.flag);
    RealtimeValues back;
    // The request decoder checks the values but leaves them encoded in r.values; DecodeValues is
    // the separate step that turns them into typed values.
    ASSERT_TRUE(DecodeValues(r.values, back));
    EXPECT_EQ(back, values);

    // The relay forwards the validated bytes untouched; the receiver gets the same values.
    Bytes event;
    // The still encoded r.values go straight into the event frame, joined by sender 3 and sequence
    // number 41, which the request did not carry.
    EncodeEvent(event, r.code, 3, 41, r.values);
    ServerMessage m;
    ASSERT_TRUE(DecodeServerMessage(event, m));
    EXPECT_EQ(m.op, ServerOp::Event);
    EXPECT_EQ(m.code, 7);
    EXPECT_EQ(m.sender, 3);
    EXPECT_EQ(m.seq, 41u);
    EXPECT_EQ(m.values, values);
}

// Hand-built event frames: op, code, receivers, reliable, then the value bytes.
Bytes EventFrame(std::initializer_list<std::uint8_t> valueBytes, std::uint8_t receivers = 0,
                 std::uint8_t reliable = 1) {
    Bytes f;
    // Four header bytes come before the value bytes.
    f.reserve(4 + valueBytes.size());
    // The code is fixed at 1, and the default receivers 0 and reliable 1 are both valid, so a case
    // can spoil one thing at a time. EventFrame({1, 2, 1}) gives op, 1, 0, 1, 1, 2, 1: the header,
    // then one value, a bool that is true.
    for (std::uint8_t b : {static_cast<std::uint8_t>(ClientOp::RaiseEvent), std::uint8_t{1}, receivers, reliable})
        f.push_back(b);
    for (std::uint8_t b : valueBytes) f.push_back(b);
    return f;
}

TEST(ProtocolClientRequests, BadEventsAreRefusedWithTheirReason) {
    // Small limits keep the frames that break them short enough to write out by hand.
    WireLimits limits;
    limits.maxValues = 3;
    limits.maxTextBytes = 4;
    struct Case {
        const char* what;
        Bytes frame;
        RealtimeError expected;
    };
    // Value bytes start with a count, then a tag before each value: 1 is an int of four bytes, 2 a
    // bool of one byte, 3 a text with a two-byte length, low byte first. "too many values" holds
    // four complete bools, so only the count of 4 against the limit of 3 is wrong. The receivers
    // and reliability cases carry {0}, an empty value list, which leaves the header as the sole
    // reason to refuse.
    const Case cases[] = {
        {"no value count", EventFrame({}), RealtimeError::BadValues},
        {"unknown tag", EventFrame({1, 9, 0}), RealtimeError::BadValues},
        {"too many values", EventFrame({4, 2, 0, 2, 0, 2, 0, 2, 0}), RealtimeError::BadValues},
        {"int cut short", EventFrame({1, 1, 0, 0}), RealtimeError::BadValues},
        {"bool not 0 or 1", EventFrame({1, 2, 2}), RealtimeError::BadValues},
        {"text too long", EventFrame({1, 3, 5, 0, 'a', 'b', 'c', 'd', 'e'}), RealtimeError::BadValues},
        {"text not UTF-8", EventFrame({1, 3, 2, 0, 0xC3, 0x28}), RealtimeError::BadValues},
        {"text length past the end", EventFrame({1, 3, 9, 0, 'a'}), RealtimeError::BadValues},
        {"bytes after the values", EventFrame({1, 2, 1, 0}), RealtimeError::BadValues},
        {"count says more than there is", EventFrame({2, 2, 1}), RealtimeError::BadValues},
        {"unknown receivers", EventFrame({0}, 2), RealtimeError::BadReceivers},
        {"reliability not 0 or 1", EventFrame({0}, 0, 3), RealtimeError::Malformed},
        {"header cut short", Bytes{static_cast<std::uint8_t>(ClientOp::RaiseEvent), 1}, RealtimeError::Malformed},
    };
    for (const Case& c : cases) {
        // A fresh result for each case keeps fields decoded from one frame out of the next check.
        ClientRequest r;
        EXPECT_EQ(DecodeClientRequest(c.frame, limits, r), c.expected) << c.what;
    }
    ClientRequest r;
    // Reads as 3 values: tag 1 with the int bytes 1 0 0 0, tag 2 with true, tag 3 with length 4
    // and "abcd". That is exactly maxValues 3 and maxTextBytes 4, so both limits are inclusive.
    EXPECT_EQ(DecodeClientRequest(EventFrame({3, 1, 1, 0, 0, 0, 2, 1, 3, 4, 0, 'a', 'b', 'c', 'd'}), limits, r),
              RealtimeError::None)
        << "values at every limit are accepted";
}

TEST(ProtocolClientRequests, TruncatedAndUnknownFramesNeverDecode) {
    Bytes hello;
    EncodeHello(hello, "app", "1.0", "nick", "token", 5);
    WireLimits limits;
    // Tries each proper prefix, from the empty frame to the one that lacks just the last byte.
    // Only failure is required, not a particular reason, because the cut lands in a different
    // field as n grows.
    for (std::size_t n = 0; n < hello.size(); ++n) {
        ClientRequest r;
        EXPECT_NE(DecodeClientRequest(std::span(hello.data(), n), limits, r), RealtimeError::None) << n;
    }
    // The opposite error: a complete hello followed by one extra byte. The decoder must use up the
    // whole frame, not stop after the last field it needs.
    Bytes longer = hello;
    longer.push_back(0);
    ClientRequest r;
    EXPECT_EQ(DecodeClientRequest(longer, limits, r), RealtimeError::Malformed);
    // Frames of a single byte, so the op is all the decoder has to judge. It must turn these
    // numbers down before treating them as a ClientOp.
    for (std::uint8_t op : {std::uint8_t{0}, std::uint8_t{12}, std::uint8_t{0x81}, std::uint8_t{0xFF}})
        EXPECT_EQ(DecodeClientRequest(Bytes{op}, limits, r), RealtimeError::Malformed) << int(op);
}

TEST(ProtocolServerMessages, EveryMessageRoundTrips) {
    Bytes f;
    ServerMessage m;

    EncodeWelcome(f, "tok", true);
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::Welcome);
    EXPECT_EQ(m.token, "tok");
    EXPECT_TRUE(m.resumed);

    // The failed request travels as a plain byte rather than a ClientOp, which leaves room for 0
    // in errors that answer no request, such as the notice of a takeover.
    EncodeError(f, static_cast<std::uint8_t>(ClientOp::JoinRandom), RealtimeError::NoOpenRoom, "none open");
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.requestOp, static_cast<std::uint8_t>(ClientOp::JoinRandom));
    EXPECT_EQ(m.error, RealtimeError::NoOpenRoom);
    EXPECT_EQ(m.text, "none open");

    const RealtimePlayer players[] = {{1, "a"}, {2, "비"}};
    // open and created get opposite values, so swapping the two flags on the wire would show.
    EncodeJoinedRoom(f, "room", 2, 2, false, true, players);
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.roomName, "room");
    EXPECT_EQ(m.yourNumber, 2);
    EXPECT_EQ(m.maxPlayers, 2);
    EXPECT_FALSE(m.open);
    EXPECT_TRUE(m.created);
    ASSERT_EQ(m.players.size(), 2u);
    EXPECT_EQ(m.players[1].number, 2);
    EXPECT_EQ(m.players[1].nickname, "비");

    EncodePlayerChange(f, ServerOp::PlayerLeft, 4, "gone", true);
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::PlayerLeft);
    EXPECT_EQ(m.player.number, 4);
    EXPECT_EQ(m.player.nickname, "gone");
    EXPECT_TRUE(m.dropped);

    EncodeRoomOpenChanged(f, true);
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_TRUE(m.open);

    EncodeRedirect(f, "10.0.0.2:7351", "tkt");
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::Redirect);
    EXPECT_EQ(m.address, "10.0.0.2:7351");
    EXPECT_EQ(m.ticket, "tkt");

    // The entry is rank, nickname, score, stage; the flag after it comes back as improved.
    EncodeScoreRecorded(f, {3, "별님", 4200, 7}, true);
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::ScoreRecorded);
    EXPECT_EQ(m.own.rank, 3u);
    EXPECT_EQ(m.own.nickname, "별님");
    EXPECT_EQ(m.own.score, 4200);
    EXPECT_EQ(m.own.stage, 7u);
    EXPECT_TRUE(m.improved);

    const RankingEntry rows[] = {{1, "top", 9000, 9}, {2, "next", 8000, 8}};
    // The player's own entry is sent apart from the rows and need not be one of them: here it has
    // rank 0 and a name that neither row holds.
    EncodeRanking(f, rows, {0, "me", 0, 0});
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::Ranking);
    ASSERT_EQ(m.ranking.size(), 2u);
    EXPECT_EQ(m.ranking[1].nickname, "next");
    EXPECT_EQ(m.ranking[1].score, 8000);
    EXPECT_EQ(m.own.rank, 0u);
    EXPECT_EQ(m.own.nickname, "me");
    // The checks on m stand before this loop because it hands the same m to more decodes.
    for (std::size_t n = 0; n + 1 < f.size(); ++n) EXPECT_FALSE(DecodeServerMessage(std::span(f.data(), n), m));

    EncodeShutdown(f, "bye");
    ASSERT_TRUE(DecodeServerMessage(f, m));
    EXPECT_EQ(m.op, ServerOp::Shutdown);
    EXPECT_EQ(m.text, "bye");

    for (std::size_t n = 0; n + 1 < f.size(); ++n) EXPECT_FALSE(DecodeServerMessage(std::span(f.data(), n), m));
    EXPECT_FALSE(DecodeServerMessage(Bytes{0x10}, m));
}

TEST(ProtocolNames, NamesAndTextsAreChecked) {
    struct Case {
        std::string text;
        bool name;
        bool utf8;
    };
    // A name needs more than valid UTF-8: empty, blank and control-character texts pass the second
    // check but not the first. In the broken sequences, C3 opens a two-byte character but 28 is no
    // continuation byte, C0 AF would spell 2F in two bytes, ED A0 80 would be U+D800, F4 90 80 80
    // would be U+110000, and E2 82 lacks its third byte.
    const Case cases[] = {
        {"player1", true, true},
        {"별똥별", true, true},
        {"", false, true},
        {"   ", false, true},
        {"tab\there", false, true},
        {"del\x7f", false, true},
        {"\xC3\x28", false, false},           // bad continuation
        {"\xC0\xAF", false, false},           // overlong slash
        {"\xED\xA0\x80", false, false},       // surrogate
        {"\xF4\x90\x80\x80", false, false},   // past U+10FFFF
        {"\xE2\x82", false, false},           // cut short
        {std::string(33, 'a'), false, true},  // over 32 bytes
        {std::string(32, 'a'), true, true},
    };
    for (const Case& c : cases) {
        // The limit counts bytes, not characters, and is inclusive: 32 letters pass and 33 fail,
        // while the three Korean syllables above use 9 of the 32.
        EXPECT_EQ(IsValidName(c.text, 32), c.name) << c.text;
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.text;
    }
}

}  // namespace
}  // namespace ob
