/*
 * Carries one WebSocket client from the upgrade answer to its disconnect log line. Bytes go from a
 * per-thread read buffer through frame parsing, message assembly and a token bucket to decoding,
 * then to the lobby or the ranking; answers go through a send queue guarded by _outMutex and
 * drained by one writer at a time (_writing). A request waiting for its answer (_awaiting) holds
 * back parsing until Answered() runs. The connection lives on one loop's thread and may move to
 * its room's thread between reads, so work from elsewhere enters through Post(). Accept() comes
 * first, on an object held by a shared_ptr, as handlers take shared_from_this().
 */
#include "Session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include "Lobby.h"
#include "Metrics.h"
#include "Ranking.h"
#include "ServerLog.h"
#include "ServerSettings.h"
#include "SessionToken.h"
#include "frame/NicknameRule.h"

namespace ob {

namespace asio = boost::asio;
using error_code = boost::system::error_code;

namespace {
// Frames above the configured limit but below this are read and refused with an error; larger
// ones make the WebSocket layer close the connection (close code 1009).
constexpr std::size_t kHardFrameCap = 64 * 1024;
// Bytes read in one go before the loop gets its turn back for the other connections.
constexpr std::size_t kReadBudget = 256 * 1024;
// How long a close handshake waits for the client's close frame.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);

// One read buffer per thread: a connection keeps bytes of its own only for a frame cut in two.
thread_local std::uint8_t t_read[kHardFrameCap + 16];
// Frames being encoded on this thread (a request's answers, notices).
thread_local std::vector<std::uint8_t> t_out;
// Connections with frames queued on this thread during the current turn of its loop.
struct FlushList {
    // Sessions are added to dirty while running is being written; with two lists, a session queued
    // during the flush cannot invalidate the loop over the other.
    std::vector<std::shared_ptr<Session>> dirty, running;
    // True while a FlushThread() handler is waiting in the loop, so one turn posts one handler
    // however many sessions it marks.
    bool posted = false;
};
thread_local FlushList t_flush;
// Refusals logged in full per connection and window; the others are counted.
constexpr unsigned kRefusalsLoggedPerWindow = 5;
// A window opens with the first refusal after the previous window ran out, not on a fixed clock.
constexpr auto kRefusalWindow = std::chrono::seconds(10);
// Texts a client chose are cut to this many bytes in log lines and refusal messages.
constexpr std::size_t kClientTextShown = 64;

// The size in the suffix is that of the whole text. Example: in 70 bytes with a 3-byte character
// at 63..65, text[64] is a continuation byte, so the cut steps back to 63 and the result is those
// 63 bytes plus "...(70 bytes)".
std::string Clip(std::string_view text) {
    if (text.size() <= kClientTextShown) return std::string(text);
    std::size_t cut = kClientTextShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

// Sets up state but starts no reading: shared_from_this() does not work inside a constructor, so
// handlers are first created in Accept().
Session::Session(asio::ip::tcp::socket&& socket, asio::io_context& io, const ServerSettings& settings, Metrics& metrics,
                 Lobby& lobby, Admission& admission, std::unique_ptr<Admission::Pending> pending, RankingBoard* ranking,
                 const ScoreCeiling& ceiling, std::uint64_t id)
    : _io(&io),
      _socket(std::move(socket)),
      _settings(settings),
      _metrics(metrics),
      _lobby(lobby),
      _admission(admission),
      _pending(std::move(pending)),
      _ranking(ranking),
      _ceiling(ceiling),
      _id(id) {
    _thread = lobby.ThreadOf(&io);
    _limits.maxValues = settings.maxValues;
    _limits.maxTextBytes = settings.maxTextBytes;
    _limits.maxNameBytes = settings.maxNameBytes;
    // The bucket starts full, so a new client may send its whole burst at once (200 messages by
    // default) before the sustained rate applies.
    _tokens = settings.requestBurst;
    _lastRefill = std::chrono::steady_clock::now();
    error_code ec;
    // The overload with an error code does not throw for a client that is already gone; peer then
    // stays empty and Tag() leaves it out.
    auto ep = _socket.remote_endpoint(ec);
    if (!ec) peer = ep.address().to_string() + ":" + std::to_string(ep.port());
}

Session::~Session() = default;

// The start of this session's log lines; callers append their own fields to the returned string.
std::string Session::Tag() const {
    std::string f;
    ServerLog::Field(f, "conn", static_cast<long long>(_id));
    if (!peer.empty()) ServerLog::Field(f, "peer", peer);
    return f;
}

// Compares against the loop _io names now, so the answer changes for a thread once MoveNow() has
// stored another loop. The acquire pairs with the release store there.
bool Session::OnOwnThread() const {
    return _io.load(std::memory_order_acquire)->get_executor().running_in_this_thread();
}

// Runs f later on the session's thread, not inside this call, even when the caller is already on
// that thread. The captured shared_ptr keeps the session alive until f has run.
template <class F>
void Session::Post(F&& f) {
    // The session may move to its room's thread meanwhile: a handler that lands on the old
    // one goes on to the new one.
    asio::post(*_io.load(std::memory_order_acquire), [self = shared_from_this(), f = std::forward<F>(f)]() mutable {
        // Example: posted to loop A, then MoveNow() stores loop B; the handler wakes on A, fails
        // this test and is posted again to B. f is moved along, hence the mutable lambda.
        if (!self->OnOwnThread()) return self->Post(std::move(f));
        f();
    });
}

// Starts a request whose answer may come inside start() or later. _answerNow tells Answered()
// which it is: inside, the read that carried the request simply continues; later, Answered() has
// to take up reading again. Each request started here needs its Answered() call, or the connection
// reads nothing more.
template <class Start>
void Session::Await(Start&& start) {
    // Set before start(), because an answer given inside it clears the flag; set afterwards, the
    // flag would stay up with no answer left to clear it.
    _awaiting = true;
    _answerNow = true;
    start();
    _answerNow = false;
}

// Writes the upgrade answer, then counts, registers and begins reading. early holds bytes that
// arrived behind the upgrade request; they are parsed before the socket is read. A failed write
// returns before the counters change, and _accepted stays false so that End() does not take them
// back.
void Session::Accept(std::string_view clientKey, std::span<const std::uint8_t> early) {
    error_code ec;
    _socket.non_blocking(true, ec);
    if (ec) return;
    const std::string response =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        ws::AcceptKey(clientKey) + "\r\nServer: orbit-server\r\n\r\n";
    {
        // The first bytes on a fresh socket: written in full at once but for a stalled peer.
        std::lock_guard lock(_outMutex);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(response.data()), response.size());
        const std::size_t n = _socket.write_some(asio::buffer(response), ec);
        if (ec && ec != asio::error::would_block) return;
        // Example: if 150 of 200 bytes went out, the last 50 are queued; on would_block the whole
        // response is. With _writing set, later frames join behind it and cannot overtake the HTTP
        // answer.
        if (n < response.size()) {
            _out.Append(bytes.subspan(ec ? 0 : n));
            _writing = true;
            WaitWritable();
        }
    }
    _accepted = true;
    _metrics.connectionsTotal++;
    _metrics.connectionsCurrent++;
    _lastReceived = std::chrono::steady_clock::now();
    // Until the hello is done the deadline stands still: incoming bytes move _lastReceived but not
    // this, so a client cannot hold its place by sending pings.
    _deadline = _lastReceived + std::chrono::milliseconds(_settings.helloTimeoutMs);
    _lobby.AddSession(shared_from_this());
    ArmTimer();
    if (!early.empty()) {
        // Goes through _partial, so an incomplete frame at the end stays there for the next read
        // to complete.
        _partial.assign(early.begin(), early.end());
        ConsumePartial();
    }
    ReadAvailable();
}

// Reads until the socket is empty, then waits. Every other way out hands over to one successor or
// to none: an error to End(), a move to MoveNow(), a pending answer to Answered(), a spent budget
// to a posted call of itself. Starting a second chain beside it would mix up the byte order.
void Session::ReadAvailable() {
    std::size_t total = 0;
    while (!_ended && !_readStopped && !_awaiting) {
        error_code ec;
        const std::size_t n = _socket.read_some(asio::buffer(t_read, sizeof t_read), ec);
        if (ec == asio::error::would_block) return WaitReadable();
        if (ec) {
            // After an idle time-out the socket error is only a result of our own close, so the
            // time-out is passed on as the reason instead.
            End(_timedOut ? boost::beast::error::timeout : ec);
            return;
        }
        // Whatever arrives counts as a sign of life, not just a pong, and allows a new ping after
        // the next quiet half period.
        _lastReceived = std::chrono::steady_clock::now();
        _pingSent = false;
        // With nothing left over, frames are parsed straight from the shared buffer. What remains
        // must be copied before returning, because the next connection on this thread overwrites
        // it: the start of a cut frame, or whole frames held back by a pending answer or a move.
        if (_partial.empty()) {
            const std::size_t used = ConsumeFrames(t_read, n);
            if (used < n && !_readStopped) _partial.assign(t_read + used, t_read + n);
        } else {
            _partial.insert(_partial.end(), t_read, t_read + n);
            ConsumePartial();
        }
        if (_moveTo >= 0) return MoveNow();
        if (_awaiting) return;  // the answer goes on reading
        total += n;
        // The buffer holds 65552 bytes, so a client that keeps it full yields after four reads:
        // 262208 reaches the budget of 262144. Posting puts the rest behind work already waiting
        // in the loop.
        if (total >= kReadBudget) {
            Post([self = shared_from_this()] { self->ReadAvailable(); });
            return;
        }
        // A read that did not fill the buffer took all there was: wait rather than ask again
        // (the wait re-arms the socket in epoll, which reports bytes that came meanwhile).
        if (n < sizeof t_read && !_ended && !_readStopped) return WaitReadable();
    }
}

// _readWaiting tells CloseSocket() that a handler is outstanding which will end the session;
// without such a handler CloseSocket() has to call End() itself.
void Session::WaitReadable() {
    // One thread per loop, so no bytes can arrive unseen between the read and the wait.
    _readWaiting = true;
    _socket.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](error_code wec) {
        self->_readWaiting = false;
        if (wec) self->End(self->_timedOut ? boost::beast::error::timeout : wec);
        else self->ReadAvailable();
    });
}

// Parses what was kept, plus what was added to it, and removes the frames used. _partial must not
// change while ConsumeFrames() works on its memory, which is one reason Answered() does nothing
// when called from inside Await().
void Session::ConsumePartial() {
    const std::size_t used = ConsumeFrames(_partial.data(), _partial.size());
    _partial.erase(_partial.begin(), _partial.begin() + static_cast<std::ptrdiff_t>(used));
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Once reading has stopped, leftover bytes will not be parsed, so they go too.
    if (_partial.empty() || _readStopped) std::vector<std::uint8_t>().swap(_partial);
}

// Moves the socket to the room's loop by releasing its descriptor here and assigning it to a new
// socket object there. If a write is waiting or the socket is closed, the session stays on this
// loop and reading goes on.
void Session::MoveNow() {
    // Called at the end of a read, so no read waits on the socket: it can change loops.
    asio::io_context* to = _lobby.Context(static_cast<unsigned>(_moveTo));
    const unsigned thread = static_cast<unsigned>(_moveTo);
    // Cleared first, as ConsumeFrames() parses nothing while a move is pending.
    _moveTo = -1;
    FlushQueued();  // what this loop queued is written from here, before the socket leaves it
    if (!_ended && !_readStopped) {
        std::unique_lock lock(_outMutex);
        error_code ec;
        // A write waiting for the socket cannot move; the seat then works across threads, as
        // every seat did before (the locks stay for that).
        if (!_writeWaiting && _socket.is_open()) {
            // Read before the release: assign() needs to know whether this is IPv4 or IPv6, and
            // the old object can no longer tell afterwards.
            const auto protocol = _socket.local_endpoint(ec).protocol();
            const int fd = ec ? -1 : _socket.release(ec);
            if (fd >= 0 && !ec) {
                asio::ip::tcp::socket moved(*to);
                moved.assign(protocol, fd, ec);
                if (!ec) moved.non_blocking(true, ec);  // asio keeps that flag per object
                _socket = std::move(moved);
                // Done on the old thread and before _thread changes, since the sweep belongs to
                // that thread. ArmTimer() in the handler below then joins the one of the new
                // thread.
                LeaveSweep();  // the new thread's sweep takes it on there
                _thread = thread;
                // Stored last, so a thread that sees the new loop also sees the socket and thread
                // number written above.
                _io.store(to, std::memory_order_release);
                _metrics.seatsMoved++;
            }
            // A failed step leaves no usable socket on either loop, so the session ends. The lock
            // is given up first because End() takes it.
            if (ec) {
                _closing = true;
                lock.unlock();
                return End(ec);
            }
        }
    }
    // Goes to whichever loop _io names now. After a move the new thread may already be at work, so
    // nothing may follow this call here.
    Post([self = shared_from_this()] {
        self->ArmTimer();
        if (!self->_partial.empty()) self->ConsumePartial();  // requests sent right behind the join
        // The held-back requests may have led into a room of yet another thread.
        if (self->_moveTo >= 0) return self->MoveNow();
        self->ReadAvailable();
    });
}

// Handles whole frames and returns the number of bytes used; the caller keeps the rest. Example:
// 100 bytes holding two frames of 40 and the start of a third return 80. The flags are tested
// before each frame, since the one just handled may have stopped reading, ended the session, begun
// a wait or asked for a move.
std::size_t Session::ConsumeFrames(std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    while (!_readStopped && !_ended && _moveTo < 0 && !_awaiting) {
        ws::Frame frame;
        std::size_t used = 0;
        const auto r = ws::ParseClientFrame(std::span(data + pos, size - pos), kHardFrameCap, frame, used);
        if (r == ws::Parse::NeedMore) break;
        if (r != ws::Parse::Frame) {
            std::string f = Tag();
            ServerLog::Field(f, "reason", r == ws::Parse::TooBig ? "message too big" : "WebSocket protocol error");
            ServerLog::Write(ServerLogLevel::Debug, "ws_refused", f);
            // Set before StartClose(), whose DropWhenAnswered() closes the socket only when
            // reading has stopped.
            _readStopped = true;
            _closing = true;
            StartClose(r == ws::Parse::TooBig ? ws::kCloseTooBig : ws::kCloseProtocolError);
            break;
        }
        // Counted before the frame is handled, so a frame that asks for a move or a wait is not
        // parsed a second time afterwards.
        pos += used;
        OnFrame(frame);
    }
    return pos;
}

// Answers control frames and joins fragments into messages. Control frames may arrive between
// fragments and so leave _message alone. A break out of the switch means the frame is out of order
// and leads to the protocol error at the end.
void Session::OnFrame(const ws::Frame& frame) {
    switch (frame.op) {
        case ws::Opcode::Ping:
            if (!_closeStarted) Send(ws::Opcode::Pong, frame.payload, true);
            return;
        case ws::Opcode::Pong: return;
        case ws::Opcode::Close:
            // The client's close: answered with its code when ours is not out yet, then the
            // socket goes once the answer is written.
            _closing = true;
            _readStopped = true;
            if (!_closeStarted) {
                _closeStarted = true;
                // The first two bytes of a close payload are the code; the reason text behind it
                // is not echoed. A payload shorter than that goes back as it came.
                Send(ws::Opcode::Close, frame.payload.size() >= 2 ? frame.payload.first(2) : frame.payload, true);
            }
            {
                // No more game frames may follow the close frame.
                std::lock_guard lock(_outMutex);
                _outClosed = true;
            }
            DropWhenAnswered();
            return;
        case ws::Opcode::Text:
        case ws::Opcode::Binary:
            if (_inMessage) break;  // a new message inside another one
            // A message in one piece is handed on without a copy.
            if (frame.fin) {
                OnMessage(frame.payload, frame.op == ws::Opcode::Binary);
                return;
            }
            _inMessage = true;
            _messageBinary = frame.op == ws::Opcode::Binary;
            _message.assign(frame.payload.begin(), frame.payload.end());
            return;
        case ws::Opcode::Continuation:
            if (!_inMessage) break;
            // The limit holds for the sum of the fragments: 40 KiB followed by 30 KiB is refused,
            // though each would pass alone.
            if (_message.size() + frame.payload.size() > kHardFrameCap) {
                _readStopped = true;
                _closing = true;
                StartClose(ws::kCloseTooBig);
                return;
            }
            _message.insert(_message.end(), frame.payload.begin(), frame.payload.end());
            if (frame.fin) {
                _inMessage = false;
                // Taken out of the member first, so _message is empty again while the message is
                // handled, and its memory goes when this block ends.
                std::vector<std::uint8_t> message;
                message.swap(_message);
                OnMessage(message, _messageBinary);
            }
            return;
    }
    // Reached by a new data frame inside an unfinished message and by a continuation without a
    // beginning.
    _readStopped = true;
    _closing = true;
    StartClose(ws::kCloseProtocolError);
}

// Charges, checks and handles one complete message. Once the session is closing, messages still in
// the pipe are ignored, so requests sent behind a goodbye have no effect.
void Session::OnMessage(std::span<const std::uint8_t> frame, bool binary) {
    if (_closing) return;
    // Every frame costs a token, refused ones too, so a flood of bad frames is cut off as well.
    if (!TakeToken()) return;
    if (!binary) Refuse(ClientOp{0}, RealtimeError::Malformed, "only binary frames are accepted");
    else if (frame.size() > _settings.maxFrameBytes)
        Refuse(frame.empty() ? ClientOp{0} : ClientOp{frame[0]}, RealtimeError::FrameTooLarge,
               "frame of " + std::to_string(frame.size()) + " bytes exceeds the limit of " +
                   std::to_string(_settings.maxFrameBytes));
    else Handle(frame);
    // A join may have put the session into a room of another thread. The move is only noted here:
    // frames are still being parsed, and the read has to finish before the socket can change
    // loops.
    if (room && room->thread != _thread && !_ended && !_closing) _moveTo = static_cast<int>(room->thread);
}

// Refills the bucket by the time passed, then takes one token. Example with 100 per second and a
// burst of 200: 50 ms after the last message 5 tokens are added, up to 200 at most. Below one
// token the client is told, closed without keeping its seat, and false tells the caller to drop
// the message.
bool Session::TakeToken() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - _lastRefill).count();
    _lastRefill = now;
    _tokens = std::min(_settings.requestBurst, _tokens + elapsed * _settings.requestsPerSecond);
    if (_tokens >= 1) {
        _tokens -= 1;
        return true;
    }
    std::string f = Tag();
    ServerLog::Field(f, "reason", "request flood");
    ServerLog::Field(f, "limit_per_s", static_cast<long long>(_settings.requestsPerSecond));
    ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
    _metrics.errors++;
    CloseAfterSend(RealtimeError::RateLimited,
                   "too many requests: at most " + std::to_string(static_cast<long long>(_settings.requestsPerSecond)) +
                       " per second",
                   true);
    return false;
}

// Answers a request with an error and keeps the connection open; CloseAfterSend() is for errors
// that end it. op goes back with the error, or 0 when none could be read.
void Session::Refuse(ClientOp op, RealtimeError error, std::string_view message) {
    _metrics.errors++;
    const auto now = std::chrono::steady_clock::now();
    // Example: of 8 refusals in one window 5 are logged and 3 counted; the count is written with
    // the first refusal after the window, or by End() if none comes.
    if (now >= _refusalWindow) {
        FlushRefusalSummary();
        _refusalWindow = now + kRefusalWindow;
        _refusalsLogged = 0;
    }
    if (_refusalsLogged < kRefusalsLoggedPerWindow) {
        ++_refusalsLogged;
        std::string f = Tag();
        ServerLog::Field(f, "op", static_cast<long long>(op));
        ServerLog::Field(f, "code", RealtimeErrorName(error));
        ServerLog::Field(f, "message", message);
        ServerLog::Write(ServerLogLevel::Info, "refused", f);
    } else {
        ++_refusalsSuppressed;
    }
    EncodeError(t_out, static_cast<std::uint8_t>(op), error, message);
    Enqueue(t_out, true);
}

// Writes the number of refusals left out of the log and starts again at 0; writes nothing when
// there were none.
void Session::FlushRefusalSummary() {
    if (_refusalsSuppressed == 0) return;
    std::string f = Tag();
    ServerLog::Field(f, "count", static_cast<long long>(_refusalsSuppressed));
    ServerLog::Write(ServerLogLevel::Info, "refusals_not_logged", f);
    _refusalsSuppressed = 0;
}

// Decodes one message and dispatches it. Requests answered at once leave their outcome in o, which
// is refused at the end if it failed; those that may take longer return through Await() and report
// through answer, so that last line must not run for them.
void Session::Handle(std::span<const std::uint8_t> frame) {
    ClientRequest req;
    const RealtimeError decodeError = DecodeClientRequest(frame, _limits, req);
    // The first byte is the operation; an empty frame has none and is reported as 0.
    const ClientOp op = frame.empty() ? ClientOp{0} : ClientOp{frame[0]};
    if (decodeError != RealtimeError::None) {
        const char* why = decodeError == RealtimeError::BadValues
                              ? "event values are invalid (type, count, text length or UTF-8)"
                          : decodeError == RealtimeError::BadReceivers ? "receivers must be others (0) or all (1)"
                                                                       : "the frame does not decode";
        Refuse(op, decodeError, why);
        return;
    }
    // Before the hello nothing else is accepted, and here a wrong request closes the connection
    // instead of just being refused.
    if (!_helloDone) {
        if (req.op != ClientOp::Hello) {
            _metrics.errors++;
            CloseAfterSend(RealtimeError::HelloRequired, "the first message must be a hello", true);
            return;
        }
        HandleHello(req);
        return;
    }
    auto self = shared_from_this();
    // Holds the session and op by value because it may run after this call has returned. Only
    // failures are sent from here, and Answered() follows in either case, otherwise reading would
    // stay stopped.
    auto answer = [self, op](Lobby::Outcome o) {
        if (!o.Ok() && !self->_ended) self->Refuse(op, o.error, o.message);
        self->Answered();
    };
    Lobby::Outcome o;
    switch (req.op) {
        case ClientOp::Hello: o = {RealtimeError::HelloRequired, "already connected"}; break;
        case ClientOp::SetNickname:
            if (!IsValidName(req.nickname, _settings.maxNameBytes))
                o = {RealtimeError::BadNickname, "nickname must be 1.." + std::to_string(_settings.maxNameBytes) +
                                                     " bytes of UTF-8 text without control characters"};
            else _lobby.SetNickname(self, req.nickname);
            break;
        case ClientOp::JoinRandom: return Await([&] { _lobby.JoinRandom(self, answer); });
        case ClientOp::CreateRoom: return Await([&] { _lobby.CreateRoom(self, req.roomName, req.maxPlayers, answer); });
        case ClientOp::JoinRandomOrCreate:
            return Await([&] { _lobby.JoinRandomOrCreate(self, req.roomName, req.maxPlayers, answer); });
        case ClientOp::ClaimSeat: return Await([&] { _lobby.ClaimSeat(self, req.ticket, answer); });
        case ClientOp::SetRoomOpen: o = _lobby.SetOpen(self, req.flag); break;
        case ClientOp::LeaveRoom: o = _lobby.Leave(self); break;
        // Only confirms: no state of this session changes.
        case ClientOp::LeaveLobby:
            EncodeServerOp(t_out, ServerOp::LeftLobby);
            Enqueue(t_out, true);
            break;
        case ClientOp::RaiseEvent: o = _lobby.Relay(self, req); break;
        case ClientOp::Ack: o = _lobby.Ack(self, req.seq); break;
        case ClientOp::SubmitScore: return SubmitScore(req);
        case ClientOp::GetRanking: return SendRanking(req);
        case ClientOp::Bye:
            // The room is left while the session is still whole, and the seat is not kept, so
            // End() does not hold a place for a player who said goodbye. Without an error the
            // close carries the normal code.
            if (room) _lobby.Leave(self);
            _keepSeat = false;
            CloseAfterSend(RealtimeError::None, {}, false);
            break;
    }
    if (!o.Ok()) Refuse(op, o.error, o.message);
}

// Unlike Refuse(), this ends the connection once the error has been sent.
void Session::RefuseHello(RealtimeError e, std::string message) {
    _metrics.errors++;
    std::string f = Tag();
    ServerLog::Field(f, "code", RealtimeErrorName(e));
    ServerLog::Field(f, "message", message);
    ServerLog::Write(ServerLogLevel::Info, "hello_refused", f);
    CloseAfterSend(e, std::move(message), true);
}

// Checks version, application and name before taking a player place, so a hello refused for one of
// those uses none. With a token it becomes a rejoin decided by the lobby; without one a new token
// is made and sent in the welcome.
void Session::HandleHello(const ClientRequest& req) {
    auto refuse = [&](RealtimeError e, std::string message) { RefuseHello(e, std::move(message)); };
    if (req.protocolVersion != kProtocolVersion)
        return refuse(RealtimeError::WrongVersion, "protocol version " + std::to_string(req.protocolVersion) +
                                                       " is not supported (server speaks " +
                                                       std::to_string(kProtocolVersion) + ")");
    if (req.appId != _settings.appId) return refuse(RealtimeError::WrongApplication, "unknown application identifier");
    bool accepted = false;
    for (const auto& v : _settings.acceptedVersions) accepted = accepted || v == req.appVersion;
    if (!accepted) {
        std::string list;
        for (const auto& v : _settings.acceptedVersions) list += (list.empty() ? "" : ", ") + v;
        // The version text comes from the client, so it is shortened before it goes into the
        // message and the log.
        return refuse(RealtimeError::WrongVersion, "application version \"" + Clip(req.appVersion) +
                                                       "\" is not accepted; the server accepts " + list);
    }
    // An empty nickname is accepted here; one can be set later with SetNickname.
    if (!req.nickname.empty() && !IsValidName(req.nickname, _settings.maxNameBytes))
        return refuse(RealtimeError::BadNickname, "nickname must be 1.." + std::to_string(_settings.maxNameBytes) +
                                                      " bytes of UTF-8 text without control characters");
    // The connection stops counting among those without a hello before it asks for a player place.
    if (_pending) {
        _pending->Release();
        _pending.reset();
    }
    if (!_player) {
        if (!_admission.TryPlayer())
            return refuse(RealtimeError::ServerFull, "the server has no room for more players");
        // Remembers that a place is held, so that End() gives it back exactly once.
        _player = true;
        _metrics.playersCurrent++;
    }
    nickname = std::string(req.nickname);
    // Set before ArmTimer(), which picks the hello deadline or the idle time by this flag.
    _helloDone = true;
    ArmTimer();  // from the hello time-out to the keep-alive
    if (!req.token.empty()) {
        auto self = shared_from_this();
        Await([&] {
            // The token is shortened for the log now, as req is gone when a later answer arrives.
            _lobby.Resume(self, req.token, req.seq, [self, token = SessionToken::Redact(req.token)](Lobby::Outcome o) {
                if (!o.Ok() && !self->_ended) {
                    self->_helloDone = false;
                    std::string f = self->Tag();
                    ServerLog::Field(f, "token", token);
                    ServerLog::Write(ServerLogLevel::Info, "rejoin_refused", f);
                    self->RefuseHello(o.error, std::move(o.message));
                }
                self->Answered();
            });
        });
        return;
    }
    token = SessionToken::Generate();
    EncodeWelcome(t_out, token, false);
    Enqueue(t_out, true);
    std::string f = Tag();
    ServerLog::Field(f, "app_version", Clip(req.appVersion));
    ServerLog::Field(f, "token", SessionToken::Redact(token));
    ServerLog::Write(ServerLogLevel::Debug, "hello", f);
}

// Bytes queued but not yet taken by the socket. The lock allows calls from other threads.
std::size_t Session::QueuedBytes() {
    std::lock_guard lock(_outMutex);
    return _out.Bytes();
}

void Session::RunOnOwnThread(std::function<void()> f) { Post(std::move(f)); }

// Ends the wait begun by Await() and must run on the session's thread.
void Session::Answered() {
    _awaiting = false;
    // Inside Await() a parse loop further up the stack is still using its buffer, and going on
    // from here would parse the same bytes twice.
    if (_answerNow || _ended) return;  // answered at once: the read that carried it goes on
    // Answered later, on this thread: the frames that waited behind it come next, then the read.
    if (room && room->thread != _thread && !_closing) _moveTo = static_cast<int>(room->thread);
    if (!_partial.empty()) ConsumePartial();
    // One of the held-back frames started a wait of its own; its answer will carry on from there.
    if (_awaiting) return;
    if (_moveTo >= 0) return MoveNow();
    ReadAvailable();
}

// Checks the submission, then hands it to the ranking. The result is posted back to this thread,
// so it arrives after Await() has returned and Answered() takes up reading again.
void Session::SubmitScore(const ClientRequest& req) {
    const ClientOp op = ClientOp::SubmitScore;
    if (!_ranking) return Refuse(op, RealtimeError::RankingUnavailable, "this server keeps no ranking");
    const auto now = std::chrono::steady_clock::now();
    const auto interval = std::chrono::milliseconds(_settings.rankingSubmitIntervalMs);
    // A default time point means no score was sent yet, so the first one passes whatever the clock
    // shows.
    if (_lastScore != std::chrono::steady_clock::time_point{} && now - _lastScore < interval)
        return Refuse(op, RealtimeError::RateLimited,
                      "at most one score every " + std::to_string(_settings.rankingSubmitIntervalMs) + " ms");
    // Noted before the checks below, so a refused name or score uses up the interval too. With
    // 1000 ms, a bad score at 0 makes one at 400 ms too early; that early one does not restart the
    // interval.
    _lastScore = now;
    if (const std::string code = NicknameRule::Check(nickname); !code.empty())
        return Refuse(op, RealtimeError::BadNickname, "the nickname does not follow the game's rule (" + code + ")");
    // A ceiling of 0 or less marks a stage the game does not have; otherwise scores from 0 up to
    // and including the ceiling pass.
    const std::int64_t ceiling = _ceiling.For(req.stage);
    if (ceiling <= 0)
        return Refuse(op, RealtimeError::BadScore,
                      "stage " + std::to_string(req.stage) + " is not a stage of the game");
    if (req.score < 0 || req.score > ceiling)
        return Refuse(op, RealtimeError::BadScore,
                      "score " + std::to_string(req.score) + " is not possible on stage " + std::to_string(req.stage) +
                          " (0.." + std::to_string(ceiling) + ")");
    // Wall-clock time, because the value is handed on with the score; the interval above uses the
    // steady clock, which does not jump when the system time is set.
    const auto atMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Await([&] {
        _ranking->Submit(nickname, req.stage, req.score, atMs,
                         [self = shared_from_this(), stage = req.stage, score = req.score](RankingBoard::Written w) {
                             // The session's flags and this thread's encode buffer may be used
                             // only on the session's own thread, so the result is brought there
                             // first.
                             self->RunOnOwnThread([self, stage, score, w = std::move(w)] {
                                 if (self->_ended) return self->Answered();
                                 if (!w.ok) {
                                     std::string f = self->Tag();
                                     ServerLog::Field(f, "error", w.error);
                                     // An outage is logged once by the link to Redis.
                                     ServerLog::Write(w.outage ? ServerLogLevel::Debug : ServerLogLevel::Error,
                                                      "ranking_failed", f);
                                     self->Refuse(ClientOp::SubmitScore, RealtimeError::RankingUnavailable,
                                                  "the ranking could not be written");
                                     return self->Answered();
                                 }
                                 std::string f = self->Tag();
                                 ServerLog::Field(f, "nickname", self->nickname);
                                 ServerLog::Field(f, "stage", static_cast<long long>(stage));
                                 ServerLog::Field(f, "score", static_cast<long long>(score));
                                 ServerLog::Field(f, "improved", w.improved ? "true" : "false");
                                 ServerLog::Field(f, "rank", static_cast<long long>(w.own.rank));
                                 ServerLog::Write(ServerLogLevel::Info, "score_recorded", f);
                                 EncodeScoreRecorded(t_out, w.own, w.improved);
                                 self->Enqueue(t_out, true);
                                 self->Answered();
                             });
                         });
    });
}

void Session::SendRanking(const ClientRequest& req) {
    if (!_ranking)
        return Refuse(ClientOp::GetRanking, RealtimeError::RankingUnavailable, "this server keeps no ranking");
    // 0 asks for the default of 10, and larger wishes are cut to the limit: with a maximum of 100,
    // a request for 150 gives 100.
    const std::size_t top = std::min<std::size_t>(req.top == 0 ? 10 : req.top, _settings.rankingMaxTop);
    std::optional<std::string> who;
    // Without a nickname there is no own entry to look up, so who stays unset.
    if (!nickname.empty()) who = nickname;
    Await([&] {
        _ranking->Read(top, std::move(who), [self = shared_from_this()](RankingBoard::Board b) {
            self->RunOnOwnThread([self, b = std::move(b)] {
                if (self->_ended) return self->Answered();
                if (!b.ok) {
                    std::string f = self->Tag();
                    ServerLog::Field(f, "error", b.error);
                    ServerLog::Write(b.outage ? ServerLogLevel::Debug : ServerLogLevel::Error, "ranking_failed", f);
                    self->Refuse(ClientOp::GetRanking, RealtimeError::RankingUnavailable,
                                 "the ranking could not be read");
                    return self->Answered();
                }
                EncodeRanking(t_out, b.top, b.own);
                self->Enqueue(t_out, true);
                self->Answered();
            });
        });
    });
}

// Queues one binary frame; false means it was dropped or the queue is closed.
bool Session::Enqueue(std::span<const std::uint8_t> frame, bool reliable) {
    return Send(ws::Opcode::Binary, frame, reliable);
}

// Appends a frame and makes sure someone writes it; may be called from other threads. Header and
// payload go in under one lock, so frames of different threads do not mix. Control frames skip
// both size limits, as a ping or close must still get through to a slow client.
bool Session::Send(ws::Opcode op, std::span<const std::uint8_t> payload, bool reliable) {
    const bool control = op != ws::Opcode::Binary;
    std::uint8_t head[ws::kMaxHeader];
    const std::size_t headSize = ws::EncodeHeader(head, op, payload.size());
    const std::span<const std::uint8_t> header(head, headSize);
    std::unique_lock lock(_outMutex);
    // A closed queue still takes control frames until the session has ended: DoWrite() closes the
    // queue before StartClose() sends the close frame through here.
    if (_outClosed && !(control && !_ended)) return false;
    if (!control) {
        // With 70000 bytes waiting, above the default 65536, an unreliable frame is dropped while
        // a reliable one is still queued.
        if (!reliable && _out.Bytes() > _settings.unreliableDropBytes) return false;
        if (_out.Bytes() + headSize + payload.size() > _settings.maxQueuedBytes) {
            // Closing the queue at once makes later game frames fail above, so this cut-off is
            // posted once. It is posted because the caller may be on another thread and holds the
            // lock that End() needs.
            _outClosed = true;
            Post([self = shared_from_this()] {
                std::string f = self->Tag();
                ServerLog::Field(f, "reason", "receiver stopped reading");
                ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
                self->_closing = true;
                self->_keepSeat = true;  // a stalled link may come back within the grace window
                self->CloseSocket();
            });
            return false;
        }
    }
    _out.Append(header, payload);
    if (_writing) return true;  // joins the write that is queued or waits for the socket
    // Whoever sets this under the lock has the duty to start the write; others only append until
    // it is cleared.
    _writing = true;
    if (OnOwnThread()) {
        // Written at the end of this turn of the loop, with every frame the turn adds to it.
        _flushQueued = true;
        lock.unlock();
        QueueFlush();
    } else {
        Post([self = shared_from_this()] { self->DoWrite(); });
    }
    return true;
}

// Collects the sessions with new frames, so what one turn of the loop produces for a client goes
// out in one write instead of one per frame.
void Session::QueueFlush() {
    t_flush.dirty.push_back(shared_from_this());
    if (t_flush.posted) return;
    t_flush.posted = true;
    // Captures nothing: it runs on this loop's single thread and so finds the same t_flush.
    asio::post(*_io.load(std::memory_order_acquire), [] { FlushThread(); });
}

void Session::FlushThread() {
    FlushList& list = t_flush;
    // Reset before writing, so that a session marked during the flush posts a new handler.
    list.posted = false;
    list.running.swap(list.dirty);
    for (auto& s : list.running) s->FlushQueued();
    list.running.clear();
}

// The list may name a session whose frames MoveNow() or another DoWrite() has already written; the
// flag is down then and nothing is left to do.
void Session::FlushQueued() {
    {
        std::lock_guard lock(_outMutex);
        if (!_flushQueued) return;
        _flushQueued = false;
    }
    DoWrite();
}

// Called with _outMutex held, which works because async_wait does not run its handler inside the
// call. While _writeWaiting is set, DoWrite() returns at once and MoveNow() leaves the socket on
// its loop.
void Session::WaitWritable() {
    _writeWaiting = true;
    _socket.async_wait(asio::ip::tcp::socket::wait_write, [self = shared_from_this()](error_code ec) {
        self->_writeWaiting = false;
        if (ec) {
            std::lock_guard lock(self->_outMutex);
            self->_out.Clear();
            self->_writing = false;
            self->_outClosed = true;
            return;  // the read side sees the failure and ends the session
        }
        self->DoWrite();
    });
}

// Writes the queue until it is empty or the socket is full, on the session's thread. _writing
// stays set throughout, so frames added meanwhile join this loop. When the queue is empty it
// starts a requested close, or drops the socket if the closing exchange is complete.
void Session::DoWrite() {
    std::unique_lock lock(_outMutex);
    if (_writeWaiting) return;  // the socket is full: its wait writes the rest
    _flushQueued = false;       // this write takes what the turn queued too
    for (;;) {
        while (!_out.Empty()) {
            error_code ec;
            const auto data = _out.Data();
            const std::size_t n = _socket.write_some(asio::buffer(data.data(), data.size()), ec);
            if (ec == asio::error::would_block) {
                WaitWritable();
                return;
            }
            if (ec) {
                _out.Clear();
                _writing = false;
                _outClosed = true;
                // Makes the read side wake up with an end or an error, which leads to End().
                _socket.shutdown(asio::socket_base::shutdown_both, ec);  // the read side ends the session
                return;
            }
            _out.Consume(n);
        }
        // A rejoin's missed events follow as the socket drains, never more than the queue holds.
        if (!seat || !seat->replaying.load(std::memory_order_relaxed)) break;
        // Unlocked because the replay queues its frames through Send(), which takes the same lock.
        lock.unlock();
        _lobby.ContinueReplay(shared_from_this());
        lock.lock();
        // The replay added nothing, so looping again would only spin.
        if (_out.Empty()) break;
    }
    _writing = false;
    // The close starts only with an empty queue, so an error or notice queued before it goes out
    // ahead of the close frame. Closing the queue under the same lock keeps a game frame from
    // slipping in between.
    const bool closeNow = _closeWhenDrained && !_closeStarted;
    if (closeNow) _outClosed = true;
    lock.unlock();
    if (closeNow) StartClose(_closeCode);
    else DropWhenAnswered();
}

// Called wherever one of its conditions may have become true; the call that finds them all met
// closes the socket.
void Session::DropWhenAnswered() {
    // Nothing more is read (the client closed, or broke the protocol): the socket goes once
    // the close frame is out.
    if (!_closeStarted || !_readStopped || _ended) return;
    {
        std::lock_guard lock(_outMutex);
        // Our close frame may still be in the queue.
        if (_writing) return;  // the drain comes back here
    }
    CloseSocket();
}

// Marks the session as closing, queues the error if there is one, and leaves the close itself to
// DoWrite() once the queue is empty. kicked gives up the seat, so the player cannot come back to
// it.
void Session::CloseAfterSend(RealtimeError error, std::string message, bool kicked) {
    // The first reason stands; a later call changes neither code nor message.
    if (_closing && _closeWhenDrained) return;
    _closing = true;
    if (kicked) _keepSeat = false;
    if (error != RealtimeError::None) {
        EncodeError(t_out, 0, error, message);
        Enqueue(t_out, true);
    }
    std::lock_guard lock(_outMutex);
    _closeWhenDrained = true;
    _closeCode = error == RealtimeError::None ? ws::kCloseNormal : ws::kClosePolicy;
    // A write in progress sees the flag when it has drained the queue. With none, an empty
    // DoWrite() is posted just to begin the close.
    if (!_writing) {
        _writing = true;
        Post([self = shared_from_this()] { self->DoWrite(); });
    }
}

void Session::StartClose(std::uint16_t code) {
    // A goodbye and the shutdown notice may both drain the queue: the close handshake runs once.
    if (_closeStarted || _ended) return;
    _closeStarted = true;
    // The code goes out high byte first: 1009 is 0x03F1 and becomes 0x03, 0xF1.
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    Send(ws::Opcode::Close, payload, true);
    {
        std::lock_guard lock(_outMutex);
        _outClosed = true;
    }
    // From here OnTimer() waits for this deadline and closes the socket if the client does not
    // answer.
    _deadline = std::chrono::steady_clock::now() + kCloseWait;
    ArmTimer();
    DropWhenAnswered();
}

// Closes the socket and makes sure the session ends: through the aborted read wait if there is
// one, otherwise directly. End() calls this too, with _ended already set, so the two do not call
// each other in a circle.
void Session::CloseSocket() {
    error_code ec;
    _socket.shutdown(asio::socket_base::shutdown_both, ec);
    _socket.close(ec);  // a pending read wait ends with operation_aborted and ends the session
    if (!_readWaiting && !_ended)
        End(_timedOut ? error_code(boost::beast::error::timeout) : error_code(boost::beast::websocket::error::closed));
}

// Works out when the next check is due and joins the thread's sweep if not yet in one. Example
// with an idle time of 10000 ms: the first check is 5000 ms after the last bytes, and once the
// ping is out the next is at 10000 ms.
void Session::ArmTimer() {
    if (_ended) return;
    const auto idle = std::chrono::milliseconds(_settings.idleTimeoutMs);
    if (_closeStarted || !_helloDone) _wakeAt = _deadline;
    else _wakeAt = _lastReceived + (_pingSent ? idle : idle / 2);
    if (!_sweep) {
        _sweep = &_lobby.Sweep(_thread);
        _sweep->Add(shared_from_this());
    }
}

// Must run on the thread whose sweep holds the session; a second call does nothing.
void Session::LeaveSweep() {
    if (!_sweep) return;
    _sweep->Remove(*this);
    _sweep = nullptr;
}

// Compares the times afresh, so waking too early does no harm. The branches go from the closing
// handshake over the wait for a hello to the keep-alive.
void Session::OnTimer() {
    if (_ended) return;
    const auto now = std::chrono::steady_clock::now();
    const auto idle = std::chrono::milliseconds(_settings.idleTimeoutMs);
    if (_closeStarted) {
        if (now >= _deadline) return CloseSocket();
    } else if (!_helloDone) {
        if (now >= _deadline && !_closing) {
            CloseAfterSend(RealtimeError::HelloRequired, "no hello within the time-out", true);
            // Moved on by 11 seconds with the defaults, so ArmTimer() below does not set a wake-up
            // time that has already passed.
            _deadline = now + kCloseWait + idle;  // the close handshake sets its own
        }
    } else if (now - _lastReceived >= idle) {
        // Set before the close, as the error reported to End() is chosen by it.
        _timedOut = true;  // silent past the idle time-out, pinged at half of it
        return CloseSocket();
    } else if (now - _lastReceived >= idle / 2 && !_pingSent) {
        _pingSent = true;
        Send(ws::Opcode::Ping, {}, true);
    }
    ReleaseIdleMemory();
    ArmTimer();
}

// Frees the buffers a quiet connection does not need. A cut frame in _partial and a half-received
// message are kept, since their remaining bytes are still to come.
void Session::ReleaseIdleMemory() {
    // The send queue gives its buffer back by itself once it is written.
    if (_partial.empty()) std::vector<std::uint8_t>().swap(_partial);
    if (!_inMessage) std::vector<std::uint8_t>().swap(_message);
    if (room && seat) _lobby.ReleaseIdleMemory(*room, *seat);
}

// Cuts the client off from whatever thread the caller is on; the message is moved into the posted
// handler.
void Session::Kick(RealtimeError error, std::string message) {
    Post([self = shared_from_this(), error, message = std::move(message)]() mutable {
        if (self->_ended) return;
        std::string f = self->Tag();
        ServerLog::Field(f, "code", RealtimeErrorName(error));
        ServerLog::Field(f, "reason", message);
        ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
        self->_metrics.errors++;
        self->CloseAfterSend(error, std::move(message), true);
    });
}

void Session::Supersede() {
    Post([self = shared_from_this()] {
        if (self->_ended) return;
        // A flag of its own, because the cut-off in Send() can still set _keepSeat to true; End()
        // must not hold a seat that now belongs to the other connection.
        self->_superseded = true;
        self->CloseAfterSend(RealtimeError::TakenOver, "another connection of this session took over its seat", true);
    });
}

// Sends the notice behind frames already queued, then closes with the going-away code. No seat is
// kept.
void Session::ShutDown(std::string reason) {
    Post([self = shared_from_this(), reason = std::move(reason)] {
        if (self->_ended) return;
        EncodeShutdown(t_out, reason);
        self->Enqueue(t_out, true);
        self->_closing = true;
        self->_keepSeat = false;
        // Taken after Enqueue(), which locks the same mutex itself. The Post() below may run under
        // it, as it only queues the handler.
        std::lock_guard lock(self->_outMutex);
        self->_closeWhenDrained = true;
        self->_closeCode = ws::kCloseGoingAway;
        if (!self->_writing) {
            self->_writing = true;
            self->Post([self] { self->DoWrite(); });
        }
    });
}

// Ends the session once, whichever path gets here first; later calls return at the top. It leaves
// the sweep, closes queue and socket, gives back the admission places, and tells the lobby last.
void Session::End(error_code ec) {
    if (_ended) return;
    // Set before CloseSocket(), which would otherwise call back into here.
    _ended = true;
    LeaveSweep();
    {
        std::lock_guard lock(_outMutex);
        _outClosed = true;
    }
    CloseSocket();
    _pending.reset();
    if (_player) {
        _player = false;
        _admission.ReleasePlayer();
        _metrics.playersCurrent--;
    }
    // Without an accepted upgrade the session was neither counted nor registered with the lobby,
    // so there is nothing to undo or log.
    if (!_accepted) return;
    FlushRefusalSummary();
    const bool timedOut = ec == boost::beast::error::timeout;
    if (timedOut) _metrics.keepAliveDrops++;
    std::string f = Tag();
    ServerLog::Field(f, "reason",
                     timedOut                                                        ? "keep-alive time-out"
                     : _closeStarted || ec == boost::beast::websocket::error::closed ? "closed"
                                                                                     : ec.message());
    if (room) ServerLog::Field(f, "room", room->name);
    ServerLog::Write(timedOut ? ServerLogLevel::Info : ServerLogLevel::Debug, "disconnected", f);
    // The lobby holds the seat for a return only if no path gave it up and no other connection
    // took it over.
    _lobby.OnSessionEnded(shared_from_this(), _keepSeat && !_superseded);
    _metrics.connectionsCurrent--;
}

}  // namespace ob
