#include "LoadClient.h"

#include <boost/asio/ip/tcp.hpp>

namespace ob::load {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {
constexpr std::uint8_t kTimed = 1, kEcho = 2, kBurst = 3;
const auto kEpoch = std::chrono::steady_clock::now();

std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kEpoch).count();
}
}  // namespace

LoadClient::LoadClient(asio::io_context& io, const LoadOptions& options, LoadStats& stats, int index)
    : _options(options), _stats(stats), _index(index), _ws(io), _tick(io), _burst(io) {}

void LoadClient::Start() {
    auto& sock = beast::get_lowest_layer(_ws);
    sock.expires_after(std::chrono::seconds(20));
    sock.async_connect(tcp::endpoint(asio::ip::make_address(_options.host), _options.port),
                       [self = shared_from_this()](beast::error_code ec) { self->OnConnect(ec); });
}

void LoadClient::OnConnect(beast::error_code ec) {
    if (ec) return Fail();
    beast::get_lowest_layer(_ws).socket().set_option(tcp::no_delay(true), ec);
    beast::get_lowest_layer(_ws).expires_never();
    beast::websocket::stream_base::timeout t;
    t.handshake_timeout = std::chrono::seconds(20);
    t.idle_timeout = std::chrono::seconds(30);
    t.keep_alive_pings = false;
    _ws.set_option(t);
    _ws.binary(true);
    _ws.async_handshake(_options.host, "/", [self = shared_from_this()](beast::error_code hec) {
        if (hec) return self->Fail();
        std::vector<std::uint8_t> f;
        EncodeHello(f, self->_options.appId, self->_options.appVersion, "load" + std::to_string(self->_index), "", 0);
        self->Send(std::move(f));
        std::vector<std::uint8_t> join;
        EncodeRoomRequest(join, ClientOp::JoinRandomOrCreate, "", 2);
        self->Send(std::move(join));
        self->DoRead();
    });
}

void LoadClient::DoRead() {
    _ws.async_read(_in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            if (!self->_stopped) self->Fail();
            return;
        }
        const auto data = self->_in.cdata();
        ServerMessage m;
        if (DecodeServerMessage({static_cast<const std::uint8_t*>(data.data()), data.size()}, m)) self->OnMessage(m);
        self->_in.consume(self->_in.size());
        self->DoRead();
    });
}

void LoadClient::OnMessage(const ServerMessage& m) {
    switch (m.op) {
        case ServerOp::JoinedRoom:
            if (m.players.size() == 2) _full = true;
            break;
        case ServerOp::PlayerEntered: _full = true; break;
        case ServerOp::Error: _stats.errors++; break;
        case ServerOp::Event: {
            if (m.seq) {
                _lastSeq = m.seq;
                if (++_unacked >= 16) {
                    _unacked = 0;
                    std::vector<std::uint8_t> f;
                    EncodeAck(f, _lastSeq);
                    Send(std::move(f));
                }
            }
            if (_stats.measuring.load(std::memory_order_relaxed)) _stats.received++;
            if (m.code == kTimed) {
                std::vector<std::uint8_t> f;
                EncodeRaiseEvent(f, kEcho, Receivers::Others, true, m.values);
                Send(std::move(f));
            } else if (m.code == kEcho && m.values.size() >= 2) {
                const auto hi = static_cast<std::uint32_t>(std::get<std::int32_t>(m.values[0]));
                const auto lo = static_cast<std::uint32_t>(std::get<std::int32_t>(m.values[1]));
                const std::int64_t sentAt = (static_cast<std::int64_t>(hi) << 32) | lo;
                if (_stats.measuring.load(std::memory_order_relaxed))
                    _stats.rttMicros.push_back(static_cast<std::uint32_t>(NowMicros() - sentAt));
            }
            break;
        }
        default: break;
    }
}

void LoadClient::ScheduleTick() {
    const auto period = std::chrono::microseconds(static_cast<std::int64_t>(1e6 / _options.eventsPerSecond));
    _tick.expires_after(period);
    _tick.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->_stopped) return;
        const std::int64_t t = NowMicros();
        self->_values = {static_cast<std::int32_t>(t >> 32), static_cast<std::int32_t>(t & 0xFFFFFFFF),
                         std::string("12.5")};
        std::vector<std::uint8_t> f;
        EncodeRaiseEvent(f, kTimed, Receivers::Others, true, self->_values);
        self->Send(std::move(f));
        if (self->_stats.measuring.load(std::memory_order_relaxed)) self->_stats.sent++;
        self->ScheduleTick();
    });
}

void LoadClient::ScheduleBurst() {
    // Spread the first burst so that the rooms do not all burst in the same millisecond.
    const int first = (_index * 37) % std::max(1, _options.burstEveryMs);
    _burst.expires_after(std::chrono::milliseconds(_options.burstSize > 0 ? first + _options.burstEveryMs : 1 << 30));
    _burst.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->_stopped) return;
        for (int i = 0; i < self->_options.burstSize; ++i) {
            std::vector<std::uint8_t> f;
            EncodeRaiseEvent(f, kBurst, Receivers::Others, true, {true, std::int32_t{i % 2}});
            self->Send(std::move(f));
        }
        if (self->_stats.measuring.load(std::memory_order_relaxed)) self->_stats.sent += self->_options.burstSize;
        self->ScheduleBurst();
    });
}

void LoadClient::Send(std::vector<std::uint8_t> frame) {
    if (_failed || _stopped) return;
    _out.push_back(std::move(frame));
    DoWrite();
}

void LoadClient::DoWrite() {
    if (_writing || _out.empty()) return;
    _writing = true;
    _ws.async_write(asio::buffer(_out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->_writing = false;
        if (ec) return self->Fail();
        self->_out.pop_front();
        self->DoWrite();
    });
}

void LoadClient::Fail() {
    if (_failed || _stopped) return;
    _failed = true;
    _stats.disconnects++;
    _tick.cancel();
    _burst.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(_ws).socket().close(ignored);
}

void LoadClient::Go() {
    if (_going || _failed || _stopped) return;
    _going = true;
    ScheduleTick();
    ScheduleBurst();
}

void LoadClient::Stop() {
    _stopped = true;
    _tick.cancel();
    _burst.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(_ws).socket().close(ignored);
}

}  // namespace ob::load
