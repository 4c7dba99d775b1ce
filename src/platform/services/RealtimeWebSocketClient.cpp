/*
 * Runs the desktop connection on a network thread of its own with Boost.Asio and Beast. Public
 * calls post work to that thread, where a Connection resolves, connects, shakes hands and then
 * keeps reading while a queue feeds one write at a time. What it learns goes into a queue under a
 * mutex, which Dispatch empties on the main thread. Pending handlers hold a shared_ptr to their
 * Connection, so a replaced one lives until they are gone, while impl.current names the one in
 * use. The session memory outlasts connections and is touched only on the network thread.
 */
#include "platform/services/RealtimeWebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace ob {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct RealtimeWebSocketClient::Impl {
    // Must be owned by a shared_ptr before Run, because the handlers call shared_from_this, which
    // throws without an owner.
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(Impl& owner, const RealtimeSettings& s, bool redirect)
            : impl(owner),
              settings(s),
              resolver(owner.io),
              ws(owner.io),
              ackTimer(owner.io),
              reader(owner.memory, redirect) {
            reader.SetSettings(s);
        }

        Impl& impl;
        RealtimeSettings settings;
        tcp::resolver resolver;
        websocket::stream<beast::tcp_stream> ws;
        asio::steady_timer ackTimer;
        beast::flat_buffer in;
        // Frames queued before the handshake wait here, so the hello put in before Run goes out
        // first.
        std::deque<std::vector<std::uint8_t>> out;
        // open is set once the handshake succeeds; writing covers a write or the close in
        // progress; closeWhenDrained sends what is queued and then closes; finished makes Send and
        // Finish do nothing more.
        bool open = false, writing = false, closeWhenDrained = false, finished = false, userClose = false;
        bool ackArmed = false;
        RealtimeLinkReader reader;
        // A rejoin at the node a redirect led to: when that node cannot be reached, the same
        // hello goes to the node first connected to, which can tell what became of the seat.
        std::optional<RealtimeSettings> fallback;

        void Run() {
            resolver.async_resolve(settings.host, std::to_string(settings.port),
                                   [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                       self->OnResolve(ec, r);
                                   });
        }
        void OnResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
            if (ec)
                return Finish(RealtimeDisconnectCause::ConnectFailed,
                              "cannot resolve " + settings.host + ": " + ec.message());
            auto& tcpStream = beast::get_lowest_layer(ws);
            tcpStream.expires_after(std::chrono::milliseconds(settings.connectTimeoutMs));
            tcpStream.async_connect(results, [self = shared_from_this()](beast::error_code cec, const tcp::endpoint&) {
                self->OnConnect(cec);
            });
        }
        void OnConnect(beast::error_code ec) {
            // Checked before ec, because Close shuts the socket and so makes this step fail: that
            // is the user's request and not a failed connect.
            if (userClose) return Finish(RealtimeDisconnectCause::ClientRequest, {});
            if (ec) return Finish(RealtimeDisconnectCause::ConnectFailed, "cannot connect: " + ec.message());
            beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ec);
            // The deadline set for the TCP connect must be lifted, or it would cut the established
            // link. The WebSocket time-outs below take over.
            beast::get_lowest_layer(ws).expires_never();
            websocket::stream_base::timeout timeout;
            timeout.handshake_timeout = std::chrono::milliseconds(settings.connectTimeoutMs);
            timeout.idle_timeout = std::chrono::milliseconds(settings.idleTimeoutMs);
            // Beast pings after half the idle time without data, so with the default 10000 ms a
            // quiet but living link is probed after about 5000 ms and stays up.
            timeout.keep_alive_pings = true;
            ws.set_option(timeout);
            ws.binary(true);
            // The limit is 1048576 bytes; a larger message fails the read and ends the connection
            // through OnRead.
            ws.read_message_max(1 << 20);
            ws.async_handshake(settings.host, "/",
                               [self = shared_from_this()](beast::error_code hec) { self->OnHandshake(hec); });
        }
        void OnHandshake(beast::error_code ec) {
            if (userClose) return Finish(RealtimeDisconnectCause::ClientRequest, {});
            if (ec)
                return Finish(RealtimeDisconnectCause::ConnectFailed, "WebSocket handshake failed: " + ec.message());
            // Must come before DoWrite, which does nothing until open is set and now sends the
            // waiting hello.
            open = true;
            DoRead();
            DoWrite();
        }
        void Send(std::vector<std::uint8_t> frame) {
            if (finished || closeWhenDrained) return;
            out.push_back(std::move(frame));
            DoWrite();
        }
        void DoWrite() {
            // Beast allows one write at a time. A frame queued meanwhile is picked up when the
            // completion handler calls DoWrite again.
            if (!open || writing) return;
            if (out.empty()) {
                if (closeWhenDrained) {
                    // Stays true from here on, so no later call starts a second close. The pending
                    // read then ends with an error and OnRead reports it.
                    writing = true;
                    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
                }
                return;
            }
            writing = true;
            // The buffer points into the front frame, so it is popped only on completion. Adding
            // to the back of a deque leaves references to its elements valid.
            ws.async_write(asio::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->writing = false;
                if (ec) return;  // the read side reports the loss
                self->out.pop_front();
                self->DoWrite();
            });
        }
        void DoRead() {
            ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
        }
        void OnRead(beast::error_code ec) {
            if (ec) {
                // A default text, which CloseCause replaces when it knows a better reason.
                std::string text = ec.message();
                const auto why = reader.CloseCause(userClose, ec == beast::error::timeout, text);
                return Finish(why, std::move(text));
            }
            const auto data = in.cdata();
            RealtimeNotice item;
            const auto step = reader.Receive(
                std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data.data()), data.size()), item);
            // async_read appends to the buffer, so the old message must go or the next one would
            // land behind it.
            in.consume(in.size());
            if (step == RealtimeLinkReader::Step::Drop) return DoRead();
            if (step == RealtimeLinkReader::Step::Redirect) {
                auto next = std::make_shared<Connection>(impl, reader.RedirectTo(), true);
                // Queued before Run, so the hello and the seat claim leave in this order once the
                // handshake is done.
                for (auto& f : reader.RedirectFrames()) next->out.push_back(std::move(f));
                finished = true;  // this one ends without a disconnect notice
                Abort();
                impl.current = next;
                next->Run();
                impl.Push(std::move(item));  // the main thread learns the new address
                return;
            }
            // The 16th unacknowledged event is answered at once and fewer wait for the 100 ms
            // timer, so a burst costs one frame and not one per event.
            if (item.message.op == ServerOp::Event && item.message.seq != 0) {
                if (reader.AckDue()) SendAck();
                else ArmAck();
            }
            impl.Push(std::move(item));
            DoRead();
        }
        void SendAck() { Send(reader.TakeAck()); }
        void ArmAck() {
            // Later events do not push a running timer back, so steady traffic cannot delay the
            // acknowledgement.
            if (ackArmed) return;
            ackArmed = true;
            ackTimer.expires_after(std::chrono::milliseconds(RealtimeLinkReader::kAckDelayMs));
            ackTimer.async_wait([self = shared_from_this()](beast::error_code ec) {
                self->ackArmed = false;
                // The count limit may have sent the acknowledgement already, and then nothing is
                // owed.
                if (!ec && self->reader.AckWanted() && !self->finished) self->SendAck();
            });
        }
        void Close(bool user) {
            userClose = userClose || user;
            // Before the handshake is done there is nothing to drain. Cancelling makes the step in
            // progress fail, and its handler ends the connection.
            if (!open) {
                beast::error_code ignored;
                resolver.cancel();
                beast::get_lowest_layer(ws).socket().close(ignored);
                return;
            }
            closeWhenDrained = true;
            DoWrite();
        }
        void Abort() {
            beast::error_code ignored;
            resolver.cancel();
            ackTimer.cancel();
            beast::get_lowest_layer(ws).socket().close(ignored);
        }
        void Finish(RealtimeDisconnectCause why, std::string text) {
            if (finished) return;
            // The fallback is for the connection still in use: one that was replaced or closed by
            // the user must not open another.
            if (why == RealtimeDisconnectCause::ConnectFailed && fallback && !userClose && impl.current.get() == this) {
                finished = true;
                auto next = std::make_shared<Connection>(impl, *fallback, false);
                next->out = std::move(out);  // the hello, never sent here
                impl.current = next;
                next->Run();
                return;
            }
            finished = true;
            ackTimer.cancel();
            // Apply clears the game-side token in the same case, so neither half keeps the session
            // the user gave up.
            if (why == RealtimeDisconnectCause::ClientRequest) impl.memory.token.clear();
            RealtimeNotice item;
            item.disconnected = true;
            item.cause = why;
            item.text = std::move(text);
            impl.Push(std::move(item));
            if (impl.current.get() == this) impl.current.reset();
        }
    };

    // The work guard keeps io.run() from returning while there is no connection. The thread starts
    // in the body, when all members exist.
    Impl() : work(asio::make_work_guard(io)) {
        thread = std::thread([this] { io.run(); });
    }
    // The connection is taken down on the network thread, which owns it. Stopping io makes run()
    // return even with handlers pending, and the join comes before any member is destroyed.
    ~Impl() {
        asio::post(io, [this] {
            if (current) current->Abort();
            current.reset();
            io.stop();
        });
        work.reset();
        thread.join();
    }

    void Push(RealtimeNotice item) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(item));
    }

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::mutex mutex;
    std::vector<RealtimeNotice> queue;  // guarded by mutex

    // network thread only
    std::shared_ptr<Connection> current;
    RealtimeSessionMemory memory;
};

RealtimeWebSocketClient::RealtimeWebSocketClient() : _impl(std::make_unique<Impl>()) {}

RealtimeWebSocketClient::~RealtimeWebSocketClient() = default;

void RealtimeWebSocketClient::StartConnection(const RealtimeSettings& settings, const std::string& nickname,
                                              bool resume, const std::optional<RealtimeSettings>& fallback) {
    // Captured by value, since the caller goes on at once. The raw impl pointer stays valid
    // because ~Impl joins the network thread first.
    asio::post(_impl->io, [impl = _impl.get(), settings, nickname, resume, fallback] {
        if (impl->current) impl->current->Abort();
        auto conn = std::make_shared<Impl::Connection>(*impl, settings, false);
        conn->fallback = fallback;
        // Built here and not by the caller, because Hello reads and changes the session memory,
        // which belongs to this thread.
        conn->out.push_back(impl->memory.Hello(settings, nickname, resume));
        impl->current = conn;
        conn->Run();
    });
}

void RealtimeWebSocketClient::Disconnect() {
    if (!Connecting() && !IsConnected()) return;
    asio::post(_impl->io, [impl = _impl.get()] {
        if (!impl->current) return;
        // The Bye must be queued before Close, since Send drops frames once closing has begun.
        if (impl->current->open) {
            std::vector<std::uint8_t> bye;
            EncodeOp(bye, ClientOp::Bye);
            impl->current->Send(std::move(bye));
        }
        impl->current->Close(true);
    });
}

void RealtimeWebSocketClient::SendFrame(RealtimeFrame frame) {
    asio::post(_impl->io, [impl = _impl.get(), frame = std::move(frame)]() mutable {
        // The connection may have ended since the game sent this frame, which is then dropped.
        if (impl->current) impl->current->Send(std::move(frame));
    });
}

void RealtimeWebSocketClient::Dispatch() {
    std::vector<RealtimeNotice> items;
    {
        // The lock is held only for the swap. Apply runs outside it, so the network thread can go
        // on queueing during the callbacks; what it adds waits for the next Dispatch.
        std::lock_guard lock(_impl->mutex);
        items.swap(_impl->queue);
    }
    for (RealtimeNotice& item : items) Apply(item);
}

}  // namespace ob
