// The real web request against a tiny HTTP server of the test's own on 127.0.0.1.
#include "platform/services/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ob {
namespace {

// Answers each connection with `reply` (or holds it silent when `reply` is empty).
class TinyServer {
public:
    // The socket is already listening when the constructor returns. A client that connects before
    // the thread reaches accept waits in the backlog and is not refused.
    explicit TinyServer(std::string reply) : _reply(std::move(reply)) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel runs do not collide; getsockname
        // below reads back which one it was.
        addr.sin_port = 0;
        bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_fd, 4);
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        // The thread takes one connection and holds it open until the destructor runs. A client
        // therefore has to finish by Content-Length, not by seeing the socket close.
        _thread = std::thread([this] {
            const int c = accept(_fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[2048];
            (void)!read(c, buf, sizeof buf);
            if (!_reply.empty()) (void)!write(c, _reply.data(), _reply.size());
            while (!_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            close(c);
        });
    }
    ~TinyServer() {
        // The flag ends the holding loop, and the shutdown wakes a thread still blocked in accept
        // when no client ever came. Both must come before the join, which would otherwise wait
        // forever.
        _stop = true;
        shutdown(_fd, SHUT_RDWR);
        close(_fd);
        _thread.join();
    }
    std::string Url(const std::string& path = "/health") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    std::string _reply;
    int _fd = -1;
    int _port = 0;
    // Atomic because the destroying thread writes it while the server thread polls it.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Polls against a steady clock, so a change of the system time cannot stretch or cut the wait. The
// state is asked once more at the end, so a request that finishes during the last sleep still
// counts.
bool WaitDone(const WebRequest& r, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

TEST(WebRequest, SuccessCarriesTheBodyAndNoError) {
    TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\n{\"status\":\"ok\"}");
    auto r = WebRequest::Get(server.Url(), 3);
    ASSERT_TRUE(WaitDone(*r, 5));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "{\"status\":\"ok\"}");
}

TEST(WebRequest, FailuresAreReportedAsErrors) {
    {
        TinyServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        auto r = WebRequest::Get(server.Url(), 3);
        ASSERT_TRUE(WaitDone(*r, 5));
        // The exchange itself succeeded, but a 404 status still counts as an error, with the code
        // in its text.
        EXPECT_NE(r->error().find("404"), std::string::npos);
    }
    {
        TinyServer silent("");  // accepts and never answers
        auto r = WebRequest::Get(silent.Url(), 0.3);
        // Get returns without waiting for the answer. The 0.3 second limit then ends the request
        // well inside the 5 seconds allowed.
        EXPECT_FALSE(r->isDone());
        ASSERT_TRUE(WaitDone(*r, 5));
        EXPECT_FALSE(r->error().empty());
    }
    {
        auto r = WebRequest::Get("http://127.0.0.1:1/health", 1);  // nothing listens there
        ASSERT_TRUE(WaitDone(*r, 5));
        EXPECT_FALSE(r->error().empty());
    }
    {
        auto r = WebRequest::Get("file:///etc/passwd", 1);  // only web addresses are fetched
        ASSERT_TRUE(WaitDone(*r, 5));
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->text(), "");
    }
}

TEST(WebRequest, AFactoryReplacesTheRealRequest) {
    struct Canned : WebRequest {
        bool isDone() const override { return true; }
        std::string error() const override { return "offline"; }
        long responseCode() const override { return 0; }
        std::string text() const override { return ""; }
    };
    WebRequest::SetFactory([](const std::string&, double) { return std::make_unique<Canned>(); });
    EXPECT_EQ(WebRequest::Get("http://example.invalid/", 3)->error(), "offline");
    // The factory is shared by the whole process; resetting it lets later tests make real requests
    // again.
    WebRequest::SetFactory(nullptr);
}

}  // namespace
}  // namespace ob
