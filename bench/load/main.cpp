// orbit-load: N simulated two-player rooms against orbit-server on loopback. Reports events
// per second, round-trip percentiles, and the server's CPU and memory per room (read from
// /proc for --server-pid). Traffic only ever goes to a loopback address, for a bounded time.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "LoadClient.h"

using namespace ob::load;

namespace {

struct ProcSample {
    double cpuSeconds = 0;
    long rssKb = 0;
};

ProcSample Sample(int pid) {
    ProcSample s;
    if (pid <= 0) return s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        unsigned long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoul(field);
            if (i == 15) stime = std::stoul(field);
        }
        s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::stol(line.substr(6));
    return s;
}

bool IsLoopback(const std::string& host) {
    boost::system::error_code ec;
    const auto a = boost::asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orbit-load: simulated two-player rooms against orbit-server on loopback"};
    LoadOptions opt;
    int rooms = 100, threads = 4, serverPid = 0;
    double duration = 30, warmup = 3, reportEvery = 0;
    std::string jsonOut, label = "orbit-server";
    app.add_option("--host", opt.host, "loopback address of the server")->check([](const std::string& h) {
        return IsLoopback(h) ? std::string() : std::string("only loopback addresses are allowed");
    });
    app.add_option("--port", opt.port)->required();
    app.add_option("--app-id", opt.appId);
    app.add_option("--app-version", opt.appVersion);
    app.add_option("--rooms", rooms, "two-player rooms")->check(CLI::Range(1, 10000));
    app.add_option("--rate", opt.eventsPerSecond, "timed events per second per player")->check(CLI::Range(0.1, 1000.0));
    app.add_option("--burst-size", opt.burstSize)->check(CLI::Range(0, 200));
    app.add_option("--burst-every-ms", opt.burstEveryMs)->check(CLI::Range(100, 60000));
    app.add_option("--duration", duration, "measured seconds")->check(CLI::Range(1.0, 3600.0));
    app.add_option("--warmup", warmup, "seconds of traffic before measuring")->check(CLI::Range(0.0, 120.0));
    app.add_option("--threads", threads)->check(CLI::Range(1, 64));
    app.add_option("--server-pid", serverPid, "sample this process's CPU and memory");
    app.add_option("--report-every", reportEvery, "print memory and rate every N seconds (soak)");
    app.add_option("--label", label);
    app.add_option("--json", jsonOut, "append a JSON summary line to this file");
    CLI11_PARSE(app, argc, argv);

    // Two sockets per room in this process (and as many in the server).
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < static_cast<rlim_t>(rooms) * 2 + 64) {
        std::fprintf(stderr, "orbit-load: descriptor limit %lu is too low for %d rooms\n",
                     static_cast<unsigned long>(lim.rlim_cur), rooms);
        return 1;
    }

    const ProcSample base = Sample(serverPid);
    std::vector<std::unique_ptr<boost::asio::io_context>> ios;
    std::vector<std::unique_ptr<LoadStats>> stats;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards;
    for (int t = 0; t < threads; ++t) {
        ios.push_back(std::make_unique<boost::asio::io_context>(1));
        stats.push_back(std::make_unique<LoadStats>());
        guards.push_back(boost::asio::make_work_guard(*ios.back()));
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { ios[t]->run(); });

    std::vector<std::shared_ptr<LoadClient>> clients;
    const int players = rooms * 2;
    const auto setupStart = std::chrono::steady_clock::now();
    for (int i = 0; i < players; ++i) {
        const int t = i % threads;
        auto c = std::make_shared<LoadClient>(*ios[t], opt, *stats[t], i);
        clients.push_back(c);
        boost::asio::post(*ios[t], [c] { c->Start(); });
        if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Wait (bounded) until every player sits in a full room.
    int full = 0, failed = 0;
    for (int waited = 0; waited < 600; ++waited) {
        full = failed = 0;
        for (auto& c : clients) {
            full += c->InFullRoom();
            failed += c->Failed();
        }
        if (full + failed >= players) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double setupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
    std::printf("[%s] %d/%d players in full rooms after %.1f s (%d failed)\n", label.c_str(), full, players,
                setupSeconds, failed);
    std::fflush(stdout);

    for (int i = 0; i < players; ++i) boost::asio::post(*ios[i % threads], [c = clients[i]] { c->Go(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(warmup * 1000)));
    const ProcSample before = Sample(serverPid);
    for (auto& s : stats) s->measuring = true;
    const auto start = std::chrono::steady_clock::now();
    auto received = [&] {
        std::uint64_t n = 0;
        for (auto& s : stats) n += s->received.load();
        return n;
    };
    if (reportEvery > 0) {
        double next = reportEvery;
        std::uint64_t lastReceived = 0;
        while (true) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (elapsed >= duration) break;
            if (elapsed >= next) {
                const ProcSample s = Sample(serverPid);
                const std::uint64_t r = received();
                std::printf("[%s] t=%5.0fs rss=%ld kB events/s=%.0f\n", label.c_str(), elapsed, s.rssKb,
                            static_cast<double>(r - lastReceived) / reportEvery);
                std::fflush(stdout);
                lastReceived = r;
                next += reportEvery;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(duration * 1000)));
    }
    for (auto& s : stats) s->measuring = false;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ProcSample after = Sample(serverPid);

    for (int i = 0; i < players; ++i) boost::asio::post(*ios[i % threads], [c = clients[i]] { c->Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& g : guards) g.reset();
    for (auto& io : ios) io->stop();
    for (auto& t : pool) t.join();

    std::vector<std::uint32_t> rtt;
    std::uint64_t sent = 0, errors = 0, disconnects = 0;
    for (auto& s : stats) {
        rtt.insert(rtt.end(), s->rttMicros.begin(), s->rttMicros.end());
        sent += s->sent;
        errors += s->errors;
        disconnects += s->disconnects;
    }
    std::sort(rtt.begin(), rtt.end());
    auto pct = [&](double p) {
        if (rtt.empty()) return 0.0;
        const std::size_t i =
            std::min(rtt.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(rtt.size())));
        return rtt[i] / 1000.0;
    };
    const double eventsPerSecond = static_cast<double>(received()) / wall;
    const double cpuPercent = serverPid ? (after.cpuSeconds - before.cpuSeconds) / wall * 100.0 : 0.0;
    const double kbPerRoom = serverPid ? static_cast<double>(after.rssKb - base.rssKb) / rooms : 0.0;
    std::printf(
        "[%s] rooms=%d measured=%.1fs events/s=%.0f sent/s=%.0f rtt_ms p50=%.3f p99=%.3f p99.9=%.3f "
        "samples=%zu errors=%lu disconnects=%lu\n",
        label.c_str(), rooms, wall, eventsPerSecond, static_cast<double>(sent) / wall, pct(50), pct(99), pct(99.9),
        rtt.size(), static_cast<unsigned long>(errors), static_cast<unsigned long>(disconnects));
    if (serverPid)
        std::printf("[%s] server cpu=%.1f%% of one core (%.4f%% per room) rss=%ld kB (base %ld kB, %.1f kB per room)\n",
                    label.c_str(), cpuPercent, cpuPercent / rooms, after.rssKb, base.rssKb, kbPerRoom);
    if (!jsonOut.empty()) {
        std::ofstream out(jsonOut, std::ios::app);
        out << "{\"label\":\"" << label << "\",\"rooms\":" << rooms << ",\"events_per_s\":" << eventsPerSecond
            << ",\"p50_ms\":" << pct(50) << ",\"p99_ms\":" << pct(99) << ",\"p999_ms\":" << pct(99.9)
            << ",\"cpu_percent\":" << cpuPercent << ",\"rss_kb\":" << after.rssKb << ",\"kb_per_room\":" << kbPerRoom
            << ",\"errors\":" << errors << ",\"disconnects\":" << disconnects << "}\n";
    }
    return failed > 0 || disconnects > 0 ? 3 : 0;
}
