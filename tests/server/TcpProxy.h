// A loopback TCP relay between a client and orbit-server that a test can freeze (nothing is
// read in either direction, as on a dead link) and cut (every relayed connection closed).
// Runs on a thread of its own.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace ob::test {

class TcpProxy {
public:
    explicit TcpProxy(std::uint16_t targetPort);
    ~TcpProxy();

    std::uint16_t Port() const { return _port; }
    void SetFrozen(bool frozen) { _frozen = frozen; }
    void CutAll();

    struct Link;

private:
    void Accept();

    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    std::uint16_t _targetPort;
    std::uint16_t _port = 0;
    std::atomic<bool> _frozen{false};
    std::vector<std::weak_ptr<Link>> _links;  // io thread only
    std::thread _thread;
};

}  // namespace ob::test
