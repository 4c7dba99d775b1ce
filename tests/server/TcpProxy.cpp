/*
 * Relays TCP connections between a loopback port chosen by the system and a target port on the
 * same host. Each accepted client gets its own connection to the target, and two independent
 * read-then-write loops carry the bytes, one per direction. Handlers run on one background thread,
 * which also owns the list of links, so closing work from other threads is posted to it. Pending
 * handlers hold the link by shared pointer, while the list holds it weakly.
 */
#include "TcpProxy.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace ob::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct TcpProxy::Link : std::enable_shared_from_this<TcpProxy::Link> {
    Link(asio::io_context& io, std::atomic<bool>& frozen) : client(io), server(io), frozenFlag(frozen) {}

    tcp::socket client, server;
    std::atomic<bool>& frozenFlag;
    std::array<char, 16384> up{}, down{};

    void Pump(tcp::socket& from, tcp::socket& to, std::array<char, 16384>& buf) {
        // While frozen, the flag is polled every 5 ms instead of reading, so unread bytes stay in
        // the socket. The handler captures its own timer, since destroying the timer would cancel
        // the wait.
        if (frozenFlag) {
            auto timer = std::make_shared<asio::steady_timer>(from.get_executor(), std::chrono::milliseconds(5));
            timer->async_wait([self = shared_from_this(), &from, &to, &buf, timer](boost::system::error_code) {
                if (self->client.is_open()) self->Pump(from, to, buf);
            });
            return;
        }
        from.async_read_some(asio::buffer(buf), [self = shared_from_this(), &from, &to, &buf](
                                                    boost::system::error_code ec, std::size_t n) {
            if (ec) return self->Close();
            // The next read starts only after this write completes, because both use the same
            // buffer.
            asio::async_write(to, asio::buffer(buf.data(), n),
                              [self, &from, &to, &buf](boost::system::error_code wec, std::size_t) {
                                  if (wec) return self->Close();
                                  self->Pump(from, to, buf);
                              });
        });
    }
    void Close() {
        boost::system::error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }
};

TcpProxy::TcpProxy(std::uint16_t targetPort) : _acceptor(_io), _targetPort(targetPort) {
    const tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    _acceptor.open(ep.protocol());
    _acceptor.bind(ep);
    _acceptor.listen();
    _port = _acceptor.local_endpoint().port();
    Accept();
    // Accept has already queued work here; with none, run would return at once and the thread
    // would end.
    _thread = std::thread([this] { _io.run(); });
}

TcpProxy::~TcpProxy() {
    asio::post(_io, [this] {
        boost::system::error_code ignored;
        _acceptor.close(ignored);
        for (auto& weak : _links)
            if (auto link = weak.lock()) link->Close();
        _io.stop();
    });
    _thread.join();
}

void TcpProxy::Accept() {
    auto link = std::make_shared<Link>(_io, _frozen);
    _acceptor.async_accept(link->client, [this, link](boost::system::error_code ec) {
        if (ec) return;
        boost::system::error_code cec;
        link->server.connect({asio::ip::make_address("127.0.0.1"), _targetPort}, cec);
        if (cec) {
            link->Close();
        } else {
            _links.push_back(link);
            link->Pump(link->client, link->server, link->up);
            link->Pump(link->server, link->client, link->down);
        }
        Accept();
    });
}

void TcpProxy::CutAll() {
    asio::post(_io, [this] {
        for (auto& weak : _links)
            if (auto link = weak.lock()) link->Close();
        _links.clear();
    });
}

}  // namespace ob::test
