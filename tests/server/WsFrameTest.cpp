// The server's own WebSocket framing: client frames parsed and unmasked, wrong ones refused,
// and a real server reading messages cut into frames and into single bytes.
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <thread>

#include "RawWsClient.h"
#include "ServerProcess.h"
#include "WsFrame.h"

namespace ob::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A masked client frame.
Bytes ClientFrame(std::uint8_t first, const Bytes& payload, int lengthForm = 0) {
    Bytes f{first};
    const std::uint8_t mask[4] = {0x11, 0x22, 0x33, 0x44};
    const std::size_t n = payload.size();
    // The shortest form is chosen unless lengthForm asks for a longer one: 2 forces the 16-bit
    // form and 8 the 64-bit form, even where fewer bytes would do. A 5-byte payload gives 0x85 by
    // default, but 0xFE 0x00 0x05 with form 2.
    if (lengthForm == 0 && n < 126) {
        f.push_back(static_cast<std::uint8_t>(0x80 | n));
    } else if (lengthForm <= 2 && n <= 0xFFFF) {
        f.push_back(0x80 | 126);
        f.push_back(static_cast<std::uint8_t>(n >> 8));
        f.push_back(static_cast<std::uint8_t>(n));
    } else {
        f.push_back(0x80 | 127);
        // The length goes out highest byte first, with shifts from 56 down to 0. Widening to 64
        // bits first keeps the large shifts defined where size_t is only 32 bits wide.
        for (int i = 0; i < 8; ++i) f.push_back(static_cast<std::uint8_t>(std::uint64_t{n} >> (56 - 8 * i)));
    }
    f.insert(f.end(), mask, mask + 4);
    // Masking XORs each byte with the key byte at its index modulo 4, so payload byte 4 uses
    // mask[0] again.
    for (std::size_t i = 0; i < n; ++i) f.push_back(payload[i] ^ mask[i & 3]);
    return f;
}

TEST(WsFrame, ClientFramesParseOrAreRefused) {
    const Bytes hello{1, 2, 3, 4, 5};
    Bytes big(300, 7);
    struct Case {
        const char* what;
        Bytes bytes;
        ws::Parse expected;
    };
    Bytes unmasked = ClientFrame(0x82, hello);
    // Only the mask bit is cleared, turning 0x85 into 0x05. The key and the masked payload stay in
    // place, so the frame is refused for the missing bit and not for being short.
    unmasked[1] &= 0x7F;
    const Case cases[] = {
        {"binary", ClientFrame(0x82, hello), ws::Parse::Frame},
        {"16-bit length", ClientFrame(0x82, big), ws::Parse::Frame},
        {"header cut", Bytes{0x82}, ws::Parse::NeedMore},
        {"payload cut",
         [&] {
             auto f = ClientFrame(0x82, hello);
             f.pop_back();
             return f;
         }(),
         ws::Parse::NeedMore},
        {"unmasked", unmasked, ws::Parse::ProtocolError},
        {"reserved bit", ClientFrame(0xC2, hello), ws::Parse::ProtocolError},
        {"unknown opcode", ClientFrame(0x83, hello), ws::Parse::ProtocolError},
        {"long form for a short length", ClientFrame(0x82, hello, 2), ws::Parse::ProtocolError},
        {"64-bit form for a 16-bit length", ClientFrame(0x82, big, 8), ws::Parse::ProtocolError},
        {"fragmented ping", ClientFrame(0x09, hello), ws::Parse::ProtocolError},
        {"ping over 125 bytes", ClientFrame(0x89, big), ws::Parse::ProtocolError},
        {"over the cap", ClientFrame(0x82, Bytes(2000, 1)), ws::Parse::TooBig},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        ws::Frame frame;
        std::size_t used = 0;
        EXPECT_EQ(ws::ParseClientFrame(bytes, 1024, frame, used), c.expected) << c.what;
        if (c.expected != ws::Parse::Frame) continue;
        EXPECT_EQ(used, bytes.size()) << c.what;
        // The size of the whole frame tells which payload to expect: the hello frame is 2 + 4 + 5
        // = 11 bytes, the big one 2 + 2 + 4 + 300 = 308.
        EXPECT_EQ(Bytes(frame.payload.begin(), frame.payload.end()), c.bytes.size() > 100 ? big : hello) << c.what;
    }
    // The cap is known from the header alone: no need to wait for the payload.
    Bytes huge = ClientFrame(0x82, Bytes(70000, 0));
    // A payload of 70000 bytes needs the 64-bit form, so the header is 2 + 8 + 4 = 14 bytes and
    // the cut leaves no payload at all.
    huge.resize(14);
    ws::Frame frame;
    std::size_t used = 0;
    EXPECT_EQ(ws::ParseClientFrame(huge, 65536, frame, used), ws::Parse::TooBig);
}

TEST(WsFrame, HeadersAndAcceptKey) {
    std::uint8_t h[ws::kMaxHeader];
    EXPECT_EQ(ws::EncodeHeader(h, ws::Opcode::Binary, 125), 2u);
    EXPECT_EQ(h[0], 0x82);
    EXPECT_EQ(h[1], 125);
    // 125 is the last length that fits in the second byte. From 126 on that byte is a marker and
    // two length bytes follow, which makes the header 4 bytes long.
    EXPECT_EQ(ws::EncodeHeader(h, ws::Opcode::Binary, 126), 4u);
    EXPECT_EQ(h[1], 126);
    EXPECT_EQ(ws::EncodeHeader(h, ws::Opcode::Close, 70000), 10u);
    EXPECT_EQ(h[0], 0x88);
    // The eight length bytes fill h[2] to h[9], highest first, so the last one holds the low byte
    // of 70000 (0x11170), which is 0x70.
    EXPECT_EQ(h[9], 70000 & 0xFF);
    // The example of RFC 6455, section 1.3.
    EXPECT_EQ(ws::AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WsFrame, ServerReadsMessagesInPiecesAndBytesOneByOne) {
    ServerProcess server;
    // A message in several frames with a ping among them is one request.
    RawWsClient pieces;
    ASSERT_TRUE(pieces.Connect(server.Port()));
    Bytes hello;
    EncodeHello(hello, "orbit-test", "1.0", "pieces", "", 0);
    pieces.SendInPieces(hello, 3);
    ASSERT_TRUE(pieces.NextOf(ServerOp::Welcome).has_value());

    // A plain socket writing the upgrade and a hello one byte at a time.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket sock(io);
    sock.connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    const std::string upgrade =
        "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    boost::asio::write(sock, boost::asio::buffer(upgrade));
    boost::asio::streambuf reply;
    // read_until may take in more than the delimiter, and such bytes would stay in reply. The
    // welcome is read straight from the socket later, so the test counts on the server sending
    // nothing between the upgrade reply and the hello.
    boost::asio::read_until(sock, reply, "\r\n\r\n");
    const std::string head(boost::asio::buffers_begin(reply.data()), boost::asio::buffers_end(reply.data()));
    EXPECT_NE(head.find("101"), std::string::npos);
    EXPECT_NE(head.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos);
    Bytes byBytes;
    EncodeHello(byBytes, "orbit-test", "1.0", "bytes", "", 0);
    const Bytes frame = ClientFrame(0x82, byBytes);
    const int one = 1;
    // Without this, Nagle's algorithm could join several one-byte writes into one segment.
    // Together with the pause after each byte, it makes the server likely to see the frame in many
    // separate reads.
    setsockopt(sock.native_handle(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    for (std::uint8_t b : frame) {
        boost::asio::write(sock, boost::asio::buffer(&b, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The welcome: a binary frame whose payload starts with its op.
    std::uint8_t top[2];
    boost::asio::read(sock, boost::asio::buffer(top));
    EXPECT_EQ(top[0], 0x82);
    // The low seven bits are taken as the full length, which holds only for a welcome of at most
    // 125 bytes. A longer one would put a marker here and extra length bytes before the payload.
    Bytes payload(top[1] & 0x7F);
    boost::asio::read(sock, boost::asio::buffer(payload));
    ServerMessage m;
    ASSERT_TRUE(DecodeServerMessage(payload, m));
    EXPECT_EQ(m.op, ServerOp::Welcome);
}

}  // namespace
}  // namespace ob::test
