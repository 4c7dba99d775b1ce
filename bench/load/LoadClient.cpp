/*
 * Plays one simulated player of a load test against either of two servers. Start connects, for
 * Colyseus after an HTTP seat request, and ReadHandshake leads into a cycle of DoRead and Parse
 * that passes messages to OnFrame. Handlers and Tick build messages in the shared _scratch, Send
 * copies them as WebSocket frames into the connection's out buffer, and DoWrite hands that to the
 * socket. Tick sends nothing before Go. Round trips are taken from timed events that the other
 * player echoes with the sender's timestamp.
 */
#include "LoadClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <cstring>

namespace ob::load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
// A kTimed event is answered by its receiver with kEcho, which carries the time back to the
// sender. A kBurst event is counted on arrival and not answered.
constexpr std::uint8_t kTimed = 1, kEcho = 2, kBurst = 3;
// Colyseus room protocol codes (first byte of a frame).
constexpr std::uint8_t kColyJoinRoom = 10, kColyError = 11, kColyRoomData = 13;
// One origin for the whole process keeps the timestamps small. They mean nothing outside it, which
// is enough because the player that reads an echoed time is the one that wrote it.
const auto kEpoch = std::chrono::steady_clock::now();

std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kEpoch).count();
}

// The value of "key":"..." in a flat JSON answer (Colyseus ids are plain URL-safe words).
std::string JsonText(const std::string& body, const std::string& key) {
    // The colon must be followed directly by the quote, with no space. From {"roomId":"ab"} the
    // key roomId gives ab; a missing key or an unclosed value gives an empty string, which
    // Matchmake treats as a failure.
    const std::string needle = "\"" + key + "\":\"";
    const auto at = body.find(needle);
    if (at == std::string::npos) return {};
    const auto start = at + needle.size();
    const auto end = body.find('"', start);
    return end == std::string::npos ? std::string() : body.substr(start, end - start);
}

// A msgpack unsigned integer at `at` (the relay re-packs numbers in their shortest form).
bool ReadUint(std::span<const std::uint8_t> b, std::size_t& at, std::uint64_t& v) {
    // Moves `at` past what it read, so calls can be chained. A first byte below 0x80 is the number
    // itself, otherwise it tells how many big-endian bytes follow: cd 01 2c gives 300. After a
    // false result `at` may already have moved.
    if (at >= b.size()) return false;
    const std::uint8_t p = b[at++];
    std::size_t n = 0;
    if (p < 0x80) {
        v = p;
        return true;
    }
    if (p == 0xcc) n = 1;
    else if (p == 0xcd) n = 2;
    else if (p == 0xce) n = 4;
    else if (p == 0xcf) n = 8;
    else return false;
    if (at + n > b.size()) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | b[at++];
    return true;
}

// Writes the five-byte form whatever the value, so 300 becomes ce 00 00 01 2c. ReadUint still has
// to accept the shorter forms, as the relay may shorten it.
void PutUint32(std::vector<std::uint8_t>& f, std::uint32_t v) {
    f.insert(f.end(), {0xce, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                       static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}
}  // namespace

LoadClient::LoadClient(asio::io_context& io, const LoadOptions& options, LoadStats& stats, int index,
                       std::uint16_t port)
    : _io(io), _options(options), _stats(stats), _index(index), _port(port) {}

// The client must already be owned by a shared_ptr, because the asynchronous steps keep it alive
// through shared_from_this.
void LoadClient::Start() {
    if (_options.wire == Wire::Colyseus) return Matchmake();
    Open(_port, "/", Opening::JoinRoom);
}

// Colyseus seats a player over HTTP first (POST /matchmake/joinOrCreate/NAME), then the player
// opens the room's WebSocket with the session id it was given.
void LoadClient::Matchmake() {
    // Holds what the asynchronous calls refer to. Each handler captures the shared_ptr, so the
    // stream, request and buffers live until the last one has run.
    struct Exchange {
        explicit Exchange(asio::io_context& io) : stream(io) {}
        beast::tcp_stream stream;
        http::request<http::string_body> req;
        http::response<http::string_body> res;
        beast::flat_buffer buf;
    };
    auto x = std::make_shared<Exchange>(_io);
    x->req = {http::verb::post, "/matchmake/joinOrCreate/" + _options.colyseusRoom, 11};
    x->req.set(http::field::host, _options.host + ":" + std::to_string(_port));
    x->req.set(http::field::content_type, "application/json");
    x->req.set(http::field::accept, "application/json");
    x->req.body() = "{}";
    // Sets the content length from the body, so it has to come after the body is filled in.
    x->req.prepare_payload();
    // Set once and not renewed, so the 30 seconds cover connecting, writing and reading together.
    x->stream.expires_after(std::chrono::seconds(30));
    x->stream.async_connect(tcp::endpoint(asio::ip::make_address(_options.host), _port), [self = shared_from_this(),
                                                                                          x](beast::error_code ec) {
        if (ec) return self->Fail();
        http::async_write(x->stream, x->req, [self, x](beast::error_code wec, std::size_t) {
            if (wec) return self->Fail();
            http::async_read(x->stream, x->buf, x->res, [self, x](beast::error_code rec, std::size_t) {
                beast::error_code ignored;
                x->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                if (rec || x->res.result() != http::status::ok) return self->Fail();
                const std::string& body = x->res.body();
                const std::string process = JsonText(body, "processId"), room = JsonText(body, "roomId"),
                                  session = JsonText(body, "sessionId");
                // An OK answer without the three ids counts as an error and, through Fail, as a
                // disconnect too.
                if (process.empty() || room.empty() || session.empty()) {
                    self->_stats.errors++;
                    return self->Fail();
                }
                self->Open(self->_port, "/" + process + "/" + room + "?sessionId=" + session, Opening::Colyseus);
            });
        });
    });
}

// Replaces _conn, which also retires the previous connection: its pending callbacks still hold the
// old Conn, find that it differs from _conn and return without touching the new one.
void LoadClient::Open(std::uint16_t port, std::string target, Opening opening, std::string ticket) {
    auto conn = std::make_shared<Conn>(_io);
    _conn = conn;
    // Kept in the Conn because async_write refers to these bytes until it completes.
    conn->request = "GET " + target + " HTTP/1.1\r\nHost: " + _options.host + ":" + std::to_string(port) +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\n\r\n";
    conn->in.resize(4096);
    conn->sock.async_connect(
        tcp::endpoint(asio::ip::make_address(_options.host), port),
        [self = shared_from_this(), conn, opening, ticket = std::move(ticket)](beast::error_code ec) {
            if (conn != self->_conn) return;
            if (ec) return self->Fail();
            // Small frames leave at once instead of being held back to be merged, which would show
            // up in the round-trip times.
            conn->sock.set_option(tcp::no_delay(true), ec);
            // DoWrite depends on this: write_some then reports would_block where it would
            // otherwise stall the thread that runs the callbacks.
            conn->sock.non_blocking(true, ec);  // writes go straight out; only a full socket waits
            asio::async_write(conn->sock, asio::buffer(conn->request),
                              [self, conn, opening, ticket](beast::error_code wec, std::size_t) {
                                  if (conn != self->_conn) return;
                                  if (wec) return self->Fail();
                                  self->ReadHandshake(conn, opening, ticket);
                              });
        });
}

// Reads up to the end of the upgrade answer; bytes after it are already frames (Colyseus
// sends its JOIN_ROOM at once).
void LoadClient::ReadHandshake(std::shared_ptr<Conn> conn, Opening opening, std::string ticket) {
    // Appends behind the inLen bytes already there, since the answer may arrive in pieces. The
    // search for its end then starts again from the front.
    conn->sock.async_read_some(asio::buffer(conn->in.data() + conn->inLen, conn->in.size() - conn->inLen),
                               [self = shared_from_this(), conn, opening, ticket](beast::error_code ec, std::size_t n) {
                                   if (conn != self->_conn) return;
                                   if (ec) return self->Fail();
                                   conn->inLen += n;
                                   const std::string_view head(reinterpret_cast<const char*>(conn->in.data()),
                                                               conn->inLen);
                                   const auto end = head.find("\r\n\r\n");
                                   if (end == std::string_view::npos) {
                                       if (conn->inLen == conn->in.size())
                                           return self->Fail();  // no upgrade answer is this long
                                       return self->ReadHandshake(conn, opening, ticket);
                                   }
                                   if (head.substr(0, 12) != "HTTP/1.1 101") {
                                       self->_stats.errors++;
                                       return self->Fail();
                                   }
                                   // Bytes after the blank line move to the front, where Parse
                                   // expects a frame to begin. With inLen 160 and the blank line
                                   // found at 150, 6 bytes remain.
                                   const std::size_t rest = conn->inLen - (end + 4);
                                   std::memmove(conn->in.data(), conn->in.data() + end + 4, rest);
                                   conn->inLen = rest;
                                   // Has to be set before Opened, because DoWrite holds everything
                                   // back until the connection is open.
                                   conn->open = true;
                                   self->Opened(opening, ticket);
                                   // Frames that came with the answer are handled now; waiting for
                                   // the next read could leave them lying. Parse may fail or
                                   // redirect, hence the check before reading on.
                                   self->Parse();
                                   if (conn == self->_conn && !self->_failed) self->DoRead();
                               });
}

void LoadClient::Opened(Opening opening, const std::string& ticket) {
    // A Colyseus player is already identified by the session id in the address and sends nothing
    // here. On the other wire the hello goes first, then the seat claim or the join request, and
    // both leave in one DoWrite.
    if (opening != Opening::Colyseus) {
        EncodeHello(_scratch, _options.appId, _options.appVersion, "load" + std::to_string(_index), "", 0);
        Send(_scratch);
        if (opening == Opening::ClaimSeat) EncodeClaimSeat(_scratch, ticket);
        else EncodeRoomRequest(_scratch, ClientOp::JoinRandomOrCreate, "", 2);
        Send(_scratch);
    }
    DoWrite();
}

void LoadClient::DoRead() {
    auto conn = _conn;
    // The buffer must have free space, since a read into zero bytes would complete at once with
    // nothing and the cycle would spin.
    if (conn->inLen == conn->in.size()) conn->in.resize(conn->in.size() * 2);
    conn->sock.async_read_some(asio::buffer(conn->in.data() + conn->inLen, conn->in.size() - conn->inLen),
                               [self = shared_from_this(), conn](beast::error_code ec, std::size_t n) {
                                   if (conn != self->_conn) return;
                                   if (ec) {
                                       // Stop closes the socket, which ends the pending read with
                                       // an error. That is no disconnect to count.
                                       if (!self->_stopped) self->Fail();
                                       return;
                                   }
                                   conn->inLen += n;
                                   self->Parse();
                                   if (conn == self->_conn && !self->_failed && !self->_stopped) self->DoRead();
                               });
}

// Every whole frame in the read buffer (servers send unmasked frames), then one write of
// everything the frames made us send.
void LoadClient::Parse() {
    // The local copy keeps the connection and its buffer alive if a frame leads to a Redirect,
    // which replaces _conn in the middle of the loop.
    auto conn = _conn;
    std::size_t at = 0;
    while (conn == _conn && !_failed) {
        const std::size_t avail = conn->inLen - at;
        // An incomplete frame ends the loop wherever it is cut off. Its bytes stay in the buffer
        // and are parsed again from the start of the frame after the next read.
        if (avail < 2) break;
        const std::uint8_t* h = conn->in.data() + at;
        const bool fin = h[0] & 0x80;
        const std::uint8_t opcode = h[0] & 0x0f;
        std::uint64_t len = h[1] & 0x7f;
        std::size_t header = 2;
        if (h[1] & 0x80) return Fail();  // a server never masks
        // 126 and 127 are markers for a longer length field of two or eight bytes, high byte
        // first: 126, 01, 2c means 300 bytes of payload.
        if (len == 126) {
            if (avail < 4) break;
            len = (static_cast<std::uint64_t>(h[2]) << 8) | h[3];
            header = 4;
        } else if (len == 127) {
            if (avail < 10) break;
            len = 0;
            for (int i = 0; i < 8; ++i) len = (len << 8) | h[2 + i];
            header = 10;
            // Caps a frame at 16 MiB, which also bounds the resize below.
            if (len > (16u << 20)) return Fail();
        }
        if (avail < header + len) {
            // A payload of 10000 bytes needs 10004 with its header, so a 4096-byte buffer grows in
            // one go. The resize can move the storage and leave h dangling, so nothing may use h
            // between here and the break.
            if (conn->in.size() < header + len) conn->in.resize(header + len);  // a big one: make room
            break;
        }
        // A view into the read buffer, valid until the memmove below. Handlers have to copy what
        // they want to keep, as Send does.
        const std::span<const std::uint8_t> payload(h + header, static_cast<std::size_t>(len));
        at += header + static_cast<std::size_t>(len);
        if (opcode == 0x9) {
            Send(payload, 0xA);  // pong
        } else if (opcode == 0x8) {
            // A close frame from the server counts as a disconnect unless Stop was called first.
            if (!_stopped) Fail();
            return;
        } else if (opcode == 0x0 || !fin) {
            // Pieces of a split message collect here until the one marked fin. Control frames may
            // come between them and are handled above without disturbing the collected part.
            conn->message.insert(conn->message.end(), payload.begin(), payload.end());
            if (fin) {
                std::vector<std::uint8_t> whole;
                // Empties conn->message before the handler runs, so the next split message starts
                // clean.
                whole.swap(conn->message);
                OnFrame(whole);
            }
        } else if (opcode == 0x1 || opcode == 0x2) {
            OnFrame(payload);
        }
    }
    // After a redirect the rest of the old buffer is of no interest, and the new connection does
    // its own writing.
    if (conn != _conn) return;
    if (at > 0) {
        // Moves the unfinished tail to the front: with 500 bytes read and 480 used, the last 20
        // become the start of the next parse.
        std::memmove(conn->in.data(), conn->in.data() + at, conn->inLen - at);
        conn->inLen -= at;
    }
    DoWrite();
}

void LoadClient::OnFrame(std::span<const std::uint8_t> frame) {
    if (frame.empty()) return;
    if (_options.wire == Wire::Colyseus) return OnColyseusFrame(frame);
    if (frame[0] == static_cast<std::uint8_t>(ServerOp::Event)) return OnOrbitEvent(frame);
    // Everything but events is rare: decode it properly.
    ServerMessage m;
    // A message that does not decode is skipped without being counted.
    if (!DecodeServerMessage(frame, m)) return;
    if (m.op == ServerOp::JoinedRoom) {
        // Counted on joining and not in Redirect, so a redirect that never reaches a room is left
        // out.
        if (_redirected) _stats.redirects++;
        // The second player sees both names in its own join answer; the first one learns of the
        // second through PlayerEntered.
        if (m.players.size() == 2) _full = true;
    }
    if (m.op == ServerOp::PlayerEntered) _full = true;
    if (m.op == ServerOp::Error) _stats.errors++;
    if (m.op == ServerOp::Redirect) Redirect(m.address, m.ticket);
}

// The room lives on another node (or another listener of this one): claim the seat there.
void LoadClient::Redirect(const std::string& address, const std::string& ticket) {
    const auto colon = address.rfind(':');
    boost::system::error_code ec;
    const auto host = colon == std::string::npos ? std::string() : address.substr(0, colon);
    const auto a = asio::ip::make_address(host, ec);
    int port = 0;
    if (colon != std::string::npos) port = std::atoi(address.c_str() + colon + 1);
    // Traffic stays on this machine's loopback, whatever a server answers.
    if (ec || !a.is_loopback() || port <= 0 || port > 65535) {
        _stats.errors++;
        return Fail();
    }
    _redirected = true;
    beast::error_code ignored;
    _conn->sock.close(ignored);
    // Of the address only the port is used from here on: Open connects to _options.host.
    Open(static_cast<std::uint16_t>(port), "/", Opening::ClaimSeat, ticket);
}

void LoadClient::Received(bool measuring) {
    if (measuring) _stats.received.fetch_add(1, std::memory_order_relaxed);
}

void LoadClient::RecordRtt(std::int64_t sentAt) {
    // Microseconds in 32 bits, enough for round trips of up to about 71 minutes.
    _stats.rttMicros.push_back(static_cast<std::uint32_t>(NowMicros() - sentAt));
}

// Events are handled without decoding into owned values: the echo forwards the value bytes as
// they came, so the driver spends its time on the wire, not on allocations.
void LoadClient::OnOrbitEvent(std::span<const std::uint8_t> frame) {
    // Byte 1 is the event code, bytes 3 to 6 the sequence number with the low byte first, and the
    // values start at byte 7. Fewer than 8 bytes would leave no values.
    if (frame.size() < 8) return;
    const std::uint8_t code = frame[1];
    const std::uint32_t seq =
        frame[3] | (frame[4] << 8) | (frame[5] << 16) | (static_cast<std::uint32_t>(frame[6]) << 24);
    const auto values = frame.subspan(7);
    // Events with sequence 0 are not acknowledged. The others are acknowledged once per 16 with
    // the latest number, so a run of 1 to 16 gets a single acknowledgement, for 16.
    if (seq) {
        _lastSeq = seq;
        if (++_unacked >= 16) {
            _unacked = 0;
            EncodeAck(_scratch, _lastSeq);
            Send(_scratch);
        }
    }
    const bool measuring = _stats.measuring.load(std::memory_order_relaxed);
    Received(measuring);
    if (code == kTimed) {
        // Four header bytes, then the received values unchanged, so the sender gets its own
        // timestamp back. Parse writes it out once the buffer is done.
        _scratch.assign(
            {static_cast<std::uint8_t>(ClientOp::RaiseEvent), kEcho, static_cast<std::uint8_t>(Receivers::Others), 1});
        _scratch.insert(_scratch.end(), values.begin(), values.end());
        Send(_scratch);
    } else if (code == kEcho && measuring && values.size() >= 11 && values[1] == 1 && values[6] == 1) {
        // Reads four bytes, low byte first. The result is unsigned on purpose: a low half with its
        // top bit set would otherwise be sign-extended and overwrite the high half. The halves lie
        // at 2 and 7, each behind a byte that was checked to be 1.
        auto i32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(values[at] | (values[at + 1] << 8) | (values[at + 2] << 16) |
                                              (static_cast<std::uint32_t>(values[at + 3]) << 24));
        };
        RecordRtt((static_cast<std::int64_t>(i32(2)) << 32) | i32(7));
    }
}

// Colyseus: JOIN_ROOM is confirmed with the same code; ROOM_DATA from the relay is
// [13, type, msgpack [senderSessionId, payload]], and our payloads are msgpack arrays.
void LoadClient::OnColyseusFrame(std::span<const std::uint8_t> frame) {
    const std::uint8_t code = frame[0];
    if (code == kColyJoinRoom) {
        const std::uint8_t confirm = kColyJoinRoom;
        // Send copies the byte, so the local variable may go out of scope before the write.
        Send({&confirm, 1});
        DoWrite();
        // Every player is seated before traffic starts and rooms hold two, so a seated
        // player's room is full by the time it matters.
        _full = true;
        return;
    }
    if (code == kColyError) {
        _stats.errors++;
        return;
    }
    if (code != kColyRoomData || frame.size() < 4 || frame[1] >= 0x80) return;  // state patches: not ours
    const std::uint8_t type = frame[1];
    std::size_t at = 2;
    // The relay's wrapper must be a msgpack array of two, sender and payload.
    if (frame[at++] != 0x92) return;
    const std::uint8_t s = frame[at++];
    // Accepts only the short string form, whose low five bits are the length: a9 means that 9
    // bytes of session id follow and are skipped.
    if (s < 0xa0 || s > 0xbf) return;
    at += s & 0x1f;  // the sender's session id
    if (at >= frame.size()) return;
    const auto payload = frame.subspan(at);
    const bool measuring = _stats.measuring.load(std::memory_order_relaxed);
    Received(measuring);
    if (type == kTimed) {
        _scratch.assign({kColyRoomData, kEcho});
        _scratch.insert(_scratch.end(), payload.begin(), payload.end());
        Send(_scratch);
    } else if (type == kEcho && measuring && payload.size() > 2 && payload[0] == 0x93) {
        // Starts behind the 0x93 that opens the array of three. The two halves of the time follow,
        // and the text after them is not read.
        std::size_t p = 1;
        std::uint64_t hi = 0, lo = 0;
        if (ReadUint(payload, p, hi) && ReadUint(payload, p, lo))
            RecordRtt(static_cast<std::int64_t>((hi << 32) | (lo & 0xFFFFFFFF)));
    }
}

// Splits the time into two 32-bit halves: 5,000,000,000 µs becomes high 1 and low 705,032,704. The
// receiving side joins them again for RecordRtt.
void LoadClient::SendTimed() {
    const std::int64_t t = NowMicros();
    auto& f = _scratch;
    f.clear();
    if (_options.wire == Wire::Colyseus) {
        // The same values as on orbit-server's wire: two 32-bit halves of the time and a text.
        f.insert(f.end(), {kColyRoomData, kTimed, 0x93});
        PutUint32(f, static_cast<std::uint32_t>(t >> 32));
        PutUint32(f, static_cast<std::uint32_t>(t & 0xFFFFFFFF));
        f.insert(f.end(), {0xa4, '1', '2', '.', '5'});
    } else {
        // A low half above the signed range turns negative here, but its bits are unchanged and
        // are read back as unsigned.
        _values = {static_cast<std::int32_t>(t >> 32), static_cast<std::int32_t>(t & 0xFFFFFFFF), std::string("12.5")};
        EncodeRaiseEvent(f, kTimed, Receivers::Others, true, _values);
    }
    Send(f);
    if (_stats.measuring.load(std::memory_order_relaxed)) _stats.sent++;
}

void LoadClient::SendBurst() {
    for (int i = 0; i < _options.burstSize; ++i) {
        // The contents do not vary, since receivers count bursts and do not look inside.
        if (_options.wire == Wire::Colyseus) _scratch.assign({kColyRoomData, kBurst, 0x92, 0xc3, 0x01});
        else EncodeRaiseEvent(_scratch, kBurst, Receivers::Others, true, _burstValues);
        Send(_scratch);
    }
    if (_stats.measuring.load(std::memory_order_relaxed)) _stats.sent += _options.burstSize;
}

std::chrono::microseconds LoadClient::TimedPeriod() const {
    const double rate = _options.eventsPerSecond * _options.pace.load(std::memory_order_relaxed);
    // At 10 events a second and a pace of 2 this is 50,000 µs. The lower bound of 1 keeps Tick's
    // deadline moving and gives Go a non-zero divisor.
    return std::chrono::microseconds(std::max<std::int64_t>(1, static_cast<std::int64_t>(1e6 / rate)));
}

std::chrono::microseconds LoadClient::BurstPeriod() const {
    // With burstEveryMs 200 and a pace of 2 this is 100,000 µs; it does not fall below 1 ms.
    return std::chrono::microseconds(std::max<std::int64_t>(
        1000,
        static_cast<std::int64_t>(_options.burstEveryMs * 1000.0 / _options.pace.load(std::memory_order_relaxed))));
}

void LoadClient::Tick(std::chrono::steady_clock::time_point now) {
    if (!_going || _stopped || _failed) return;
    // Fixed-rate: each deadline follows the previous one, so a late tick does not slow the
    // pace; a driver far behind catches up a bounded number of events per tick.
    int budget = 64;
    bool any = false;
    for (; now >= _nextTimed && budget > 0; --budget) {
        SendTimed();
        // The period is read anew for each event, so a changed pace applies from the next deadline
        // on.
        _nextTimed += TimedPeriod();
        any = true;
    }
    for (; _options.burstSize > 0 && now >= _nextBurst && budget > 0; --budget) {
        SendBurst();
        _nextBurst += BurstPeriod();
        any = true;
    }
    // One write for everything this tick has queued.
    if (any) DoWrite();
}

// Frames are masked with a zero key (any key is allowed, and zero leaves the bytes as they are).
void LoadClient::Send(std::span<const std::uint8_t> payload, std::uint8_t opcode) {
    // Only queues the frame; nothing leaves until DoWrite is called. The payload is copied, which
    // lets callers reuse _scratch right away.
    if (_failed || _stopped || !_conn) return;
    auto& out = _conn->out;
    out.push_back(static_cast<std::uint8_t>(0x80 | opcode));
    const std::size_t n = payload.size();
    // Uses the shortest length form: 5 bytes give 85, 300 bytes give fe 01 2c. The 0x80 bit marks
    // the frame as masked, as frames from a client have to be.
    if (n < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | n));
    } else if (n < 65536) {
        out.insert(out.end(), {0x80 | 126, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    } else {
        out.push_back(0x80 | 127);
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (i * 8)));
    }
    out.insert(out.end(), {0, 0, 0, 0});
    out.insert(out.end(), payload.begin(), payload.end());
}

void LoadClient::DoWrite() {
    auto conn = _conn;
    // Frames queued before the upgrade is done or during an asynchronous write stay in out. The
    // end of the handshake and the write's completion call DoWrite again, so they go out in order.
    if (!conn || !conn->open || conn->writing || conn->out.empty() || _failed || _stopped) return;
    // Straight to the socket; only what it does not take waits for an asynchronous write.
    beast::error_code wec;
    const std::size_t n = conn->sock.write_some(asio::buffer(conn->out), wec);
    if (wec && wec != asio::error::would_block) return Fail();
    if (!wec && n == conn->out.size()) {
        conn->out.clear();
        return;
    }
    // If the socket takes 600 of 1000 bytes, the last 400 go on to the asynchronous write; on
    // would_block it took none and all 1000 do.
    conn->out.erase(conn->out.begin(), conn->out.begin() + static_cast<std::ptrdiff_t>(wec ? 0 : n));
    conn->writing = true;
    // The bytes in flight need a buffer that stays put, while Send may keep growing out and move
    // its storage.
    conn->flying.swap(conn->out);
    conn->out.clear();
    asio::async_write(conn->sock, asio::buffer(conn->flying),
                      [self = shared_from_this(), conn](beast::error_code ec, std::size_t) {
                          conn->writing = false;
                          conn->flying.clear();
                          if (conn != self->_conn) return;
                          if (ec) return self->Fail();
                          self->DoWrite();
                      });
}

void LoadClient::Fail() {
    // Closing the socket makes pending operations fail and call this again, so the flag lets one
    // client count a single disconnect.
    if (_failed || _stopped) return;
    _failed = true;
    _stats.disconnects++;
    beast::error_code ignored;
    if (_conn) _conn->sock.close(ignored);
}

void LoadClient::Go() {
    if (_going || _failed || _stopped) return;
    _going = true;
    // Players are not in step: each starts at its own phase of the period, and the bursts
    // are spread so that the rooms do not all burst in the same millisecond.
    const auto now = std::chrono::steady_clock::now();
    const auto period = TimedPeriod();
    // The first timed event comes one period plus a phase after now. At a period of 100,000 µs,
    // index 1 is shifted by 7,919 and index 13 by 2,947, since 102,947 wraps around.
    _nextTimed = now + period + std::chrono::microseconds((static_cast<std::int64_t>(_index) * 7919) % period.count());
    _nextBurst = now + std::chrono::microseconds((static_cast<std::int64_t>(_index) * 37000) % BurstPeriod().count());
}

void LoadClient::Stop() {
    // Set before the socket is closed, so the callbacks this ends do not report a disconnect.
    _stopped = true;
    beast::error_code ignored;
    if (_conn) _conn->sock.close(ignored);
}

}  // namespace ob::load
