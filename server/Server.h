// orbit-server's listener: one TCP port for the WebSocket upgrade and for plain HTTP
// (GET /health, GET /metrics). Owns the lobby and the metrics. main() gives it one io_context
// per worker thread; each connection lives on one of them (round robin), so its handlers need
// no strand. Stop() on SIGTERM.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Admission.h"
#include "Lobby.h"
#include "Metrics.h"
#include "Ranking.h"
#include "RedisLink.h"
#include "ServerSettings.h"
#include "StaticFiles.h"

namespace ob {

class Server {
public:
    Server(const std::vector<boost::asio::io_context*>& contexts, const ServerSettings& settings);
    ~Server();

    // Binds and starts accepting; false with a message when the address cannot be used.
    bool Start(std::string& error);
    // Stops accepting, tells every client, closes the rooms; the io_context runs out of work
    // once the connections have closed (or the shutdown grace has passed).
    void Stop(const std::string& reason);

    std::uint16_t Port() const { return _port; }
    Metrics& GetMetrics() { return _metrics; }
    Lobby& GetLobby() { return _lobby; }
    Admission& GetAdmission() { return _admission; }
    // Null when the ranking is turned off.
    RankingBoard* GetRanking() { return _ranking.get(); }
    const ScoreCeiling& GetScoreCeiling() const { return _ceiling; }
    const ServerSettings& Settings() const { return _settings; }
    // The browser build's files (not enabled without a web root).
    StaticFiles& Files() { return _files; }
    std::uint64_t NextConnectionId() { return _nextId++; }

private:
    void DoAccept();
    void ScheduleSweep();
    void WaitForDrain(std::chrono::steady_clock::time_point deadline);
    // Gives the heap pages freed by connection set-up and bursts back to the system now and
    // then, on a thread of its own: a trim walks every arena, which no worker's loop should wait for.
    void TrimHeap();

    std::vector<boost::asio::io_context*> _contexts;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> _guards;
    std::size_t _nextContext = 0;
    const ServerSettings& _settings;
    Metrics _metrics;
    Lobby _lobby;
    Admission _admission;
    std::unique_ptr<RankingBoard> _ranking;
    std::unique_ptr<RedisLink> _directory;  // null when running alone
    ScoreCeiling _ceiling;
    StaticFiles _files;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _sweepTimer;
    boost::asio::steady_timer _drainTimer;
    std::mutex _trimMutex;
    std::condition_variable _trimWake;
    bool _trimStop = false;
    std::thread _trimmer;
    std::uint16_t _port = 0;
    std::atomic<std::uint64_t> _nextId{1};
    std::atomic<bool> _stopping{false};
};

}  // namespace ob
