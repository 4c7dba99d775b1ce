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
        self->OnFrame({static_cast<const std::uint8_t*>(data.data()), data.size()});
        self->_in.consume(self->_in.size());
        self->DoRead();
    });
}

std::vector<std::uint8_t> LoadClient::Buffer() {
    if (_spare.empty()) return {};
    std::vector<std::uint8_t> b = std::move(_spare.back());
    _spare.pop_back();
    b.clear();
    return b;
}

void LoadClient::OnFrame(std::span<const std::uint8_t> frame) {
    if (frame.empty()) return;
    if (frame[0] == static_cast<std::uint8_t>(ServerOp::Event)) return OnEvent(frame);
    // Everything but events is rare: decode it properly.
    ServerMessage m;
    if (!DecodeServerMessage(frame, m)) return;
    if (m.op == ServerOp::JoinedRoom && m.players.size() == 2) _full = true;
    if (m.op == ServerOp::PlayerEntered) _full = true;
    if (m.op == ServerOp::Error) _stats.errors++;
}

// Events are handled without decoding into owned values: the echo forwards the value bytes as
// they came, so the driver spends its time on the wire, not on allocations.
void LoadClient::OnEvent(std::span<const std::uint8_t> frame) {
    if (frame.size() < 8) return;
    const std::uint8_t code = frame[1];
    const std::uint32_t seq =
        frame[3] | (frame[4] << 8) | (frame[5] << 16) | (static_cast<std::uint32_t>(frame[6]) << 24);
    const auto values = frame.subspan(7);
    if (seq) {
        _lastSeq = seq;
        if (++_unacked >= 16) {
            _unacked = 0;
            auto f = Buffer();
            EncodeAck(f, _lastSeq);
            Send(std::move(f));
        }
    }
    const bool measuring = _stats.measuring.load(std::memory_order_relaxed);
    if (measuring) _stats.received++;
    if (code == kTimed) {
        auto f = Buffer();
        f.insert(f.end(), {static_cast<std::uint8_t>(ClientOp::RaiseEvent), kEcho,
                           static_cast<std::uint8_t>(Receivers::Others), 1});
        f.insert(f.end(), values.begin(), values.end());
        Send(std::move(f));
    } else if (code == kEcho && measuring && values.size() >= 11 && values[1] == 1 && values[6] == 1) {
        auto i32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(values[at] | (values[at + 1] << 8) | (values[at + 2] << 16) |
                                              (static_cast<std::uint32_t>(values[at + 3]) << 24));
        };
        const std::int64_t sentAt = (static_cast<std::int64_t>(i32(2)) << 32) | i32(7);
        _stats.rttMicros.push_back(static_cast<std::uint32_t>(NowMicros() - sentAt));
    }
}

void LoadClient::ScheduleTick() {
    // Fixed-rate: each deadline follows the previous one, so a late wake-up does not slow the pace.
    const auto period = std::chrono::microseconds(static_cast<std::int64_t>(1e6 / _options.eventsPerSecond));
    if (!_tickStarted) {
        // Players are not in step: each starts at its own phase of the period.
        _tickStarted = true;
        _tick.expires_after(period +
                            std::chrono::microseconds((static_cast<std::int64_t>(_index) * 7919) % period.count()));
    } else {
        _tick.expires_at(_tick.expiry() + period);
    }
    _tick.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->_stopped) return;
        const std::int64_t t = NowMicros();
        self->_values = {static_cast<std::int32_t>(t >> 32), static_cast<std::int32_t>(t & 0xFFFFFFFF),
                         std::string("12.5")};
        auto f = self->Buffer();
        EncodeRaiseEvent(f, kTimed, Receivers::Others, true, self->_values);
        self->Send(std::move(f));
        if (self->_stats.measuring.load(std::memory_order_relaxed)) self->_stats.sent++;
        self->ScheduleTick();
    });
}

void LoadClient::ScheduleBurst() {
    if (_options.burstSize <= 0) return;
    const auto every = std::chrono::milliseconds(_options.burstEveryMs);
    if (!_burstStarted) {
        // Spread the bursts so that the rooms do not all burst in the same millisecond.
        _burstStarted = true;
        _burst.expires_after(std::chrono::milliseconds((_index * 37) % std::max(1, _options.burstEveryMs)) + every);
    } else {
        _burst.expires_at(_burst.expiry() + every);
    }
    _burst.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->_stopped) return;
        for (int i = 0; i < self->_options.burstSize; ++i) {
            auto f = self->Buffer();
            EncodeRaiseEvent(f, kBurst, Receivers::Others, true, self->_burstValues);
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
        if (self->_spare.size() < 64) self->_spare.push_back(std::move(self->_out.front()));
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
