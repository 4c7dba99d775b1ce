// orbit-load: N simulated two-player rooms against orbit-server (or a Colyseus relay room, with
// --wire colyseus) on loopback. Reports events per second, round-trip percentiles, and the
// server's CPU and memory per room (read from /proc for each --server-pid). With --ramp it
// raises the pace step by step on the same rooms and stops after the first step whose p99 passes
// --p99-limit-ms (measured once more first, --retries); with --idle it only seats the rooms and reports memory. Traffic
// only ever goes to a loopback address, for a bounded time.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "LoadClient.h"

using namespace ob::load;

namespace {

// CPU time counts up from the process's start, so it takes two samples and a subtraction to get
// the load; the resident size is a momentary value.
struct ProcSample {
    double cpuSeconds = 0;
    long rssKb = 0;
};

// A pid of zero or less, or a process whose files cannot be opened, yields zeros rather than an
// error, so the callers carry on with empty figures.
ProcSample SampleOne(int pid) {
    ProcSample s;
    if (pid <= 0) return s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field is the command name in parentheses, which may itself hold spaces or a
    // closing parenthesis. Counting fields from the last ')' avoids being thrown off by it; two
    // characters further on starts field 3.
    const auto close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        unsigned long utime = 0, stime = 0;
        // Fields 14 and 15 are user and system time in clock ticks. With 100 ticks per second,
        // utime 250 and stime 50 give 3.0 seconds.
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoul(field);
            if (i == 15) stime = std::stoul(field);
        }
        s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The value is already in kB; stol skips the blanks before the number and stops at the unit
    // after it.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::stol(line.substr(6));
    return s;
}

// With several processes the sums count memory pages they share once per process, since VmRSS
// includes shared pages.
ProcSample Sample(const std::vector<int>& pids) {
    ProcSample sum;
    for (int pid : pids) {
        const ProcSample s = SampleOne(pid);
        sum.cpuSeconds += s.cpuSeconds;
        sum.rssKb += s.rssKb;
    }
    return sum;
}

// RUSAGE_SELF covers all threads of this process, so the main thread's own work is included along
// with the driver threads.
double DriverCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool IsLoopback(const std::string& host) {
    boost::system::error_code ec;
    const auto a = boost::asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

}  // namespace

// One timer per driver thread: every tick each of its players sends what is due.
struct Ticker {
    // Once started, everything here runs on the thread of the given io_context, which is why the
    // plain bool and the client list need no lock. The wait handler holds a bare `this`, so the
    // ticker has to outlive the running of that context.
    Ticker(boost::asio::io_context& io, std::chrono::microseconds every) : timer(io), period(every) {}
    void Start() {
        timer.expires_after(period);
        Arm();
    }
    void Arm() {
        timer.async_wait([this](boost::system::error_code ec) {
            // Cancelling the timer ends a pending wait with an error, but a handler already queued
            // as expired still arrives without one; `stopped` catches that case and keeps it from
            // arming the timer again.
            if (ec || stopped) return;
            const auto now = std::chrono::steady_clock::now();
            for (auto& c : clients) c->Tick(now);
            // Fixed-rate, but a thread far behind does not fire a train of late ticks.
            const auto next = timer.expiry() + period;
            // The next tick counts from the planned expiry, not from now, so small delays do not
            // add up. With a 1 ms period and a tick due at 10 ms: handled at 14 ms, the next stays
            // at 11 ms and fires at once to catch up; handled at 20 ms, 11 is before 15, so the
            // schedule restarts at 20 ms.
            timer.expires_at(next < now - 5 * period ? now : next);
            Arm();
        });
    }
    boost::asio::steady_timer timer;
    std::chrono::microseconds period;
    std::vector<std::shared_ptr<LoadClient>> clients;
    bool stopped = false;
};

// Results of one measured pace: wall is in seconds, p50 to p999 are in milliseconds, and cores are
// CPU seconds per second of wall time. An idle run fills in the memory and the counters and leaves
// the rest at these defaults.
struct Step {
    double pace = 1, wall = 0, eventsPerSecond = 0, sentPerSecond = 0, offeredPerSecond = 0;
    double p50 = 0, p99 = 0, p999 = 0, serverCores = 0, driverCores = 0, cpuMsPer1000 = 0;
    long rssKb = 0;
    std::size_t samples = 0;
    std::uint64_t errors = 0, disconnects = 0;
};

// The main thread sets up, sleeps, samples and prints; work on a player or a ticker is posted to
// the io_context that owns it. Returns 1 when the descriptor limit is too low, 3 when players
// failed to get seated or a measured step lost connections, and otherwise 0; passing the p99 limit
// does not change the code.
int main(int argc, char** argv) {
    CLI::App app{"orbit-load: simulated two-player rooms against a room server on loopback"};
    // The clients are handed this object by reference, so it must outlive them. After parsing, the
    // pace is the one member that changes while they run, hence its atomic type.
    LoadOptions opt;
    int rooms = 100, threads = 4, tickMicros = 1000;
    std::vector<int> serverPids;
    std::vector<std::uint16_t> ports;
    std::vector<double> ramp;
    double duration = 30, warmup = 3, reportEvery = 0, p99Limit = 50;
    int retries = 1;
    bool idle = false;
    std::string jsonOut, label = "orbit-server", wire = "orbit";
    // For CLI11 an empty string from a check means the value is accepted; other text is the error
    // shown to the user.
    app.add_option("--host", opt.host, "loopback address of the server")->check([](const std::string& h) {
        return IsLoopback(h) ? std::string() : std::string("only loopback addresses are allowed");
    });
    app.add_option("--port", ports, "server port; repeat it to spread the players over several nodes")->required();
    app.add_option("--wire", wire, "orbit (orbit-server) or colyseus (a Colyseus relay room)")
        ->check(CLI::IsMember({"orbit", "colyseus"}));
    app.add_option("--colyseus-room", opt.colyseusRoom, "name the Colyseus relay room is defined under");
    app.add_option("--app-id", opt.appId);
    app.add_option("--app-version", opt.appVersion);
    app.add_option("--rooms", rooms, "two-player rooms")->check(CLI::Range(1, 10000));
    app.add_option("--rate", opt.eventsPerSecond, "timed events per second per player")->check(CLI::Range(0.1, 1000.0));
    app.add_option("--burst-size", opt.burstSize)->check(CLI::Range(0, 200));
    app.add_option("--burst-every-ms", opt.burstEveryMs)->check(CLI::Range(100, 60000));
    app.add_option("--ramp", ramp, "pace factors to step through on the same rooms (e.g. 1,2,4,8)")
        ->delimiter(',')
        ->check(CLI::Range(0.01, 1000.0));
    app.add_option("--p99-limit-ms", p99Limit, "a ramp stops after the first step past this p99");
    app.add_option("--retries", retries, "times a ramp step past the p99 limit is measured again before the ramp stops")
        ->check(CLI::Range(0, 5));
    app.add_option("--duration", duration, "measured seconds (per step of a ramp)")->check(CLI::Range(1.0, 3600.0));
    app.add_option("--warmup", warmup, "seconds of traffic before measuring (each step)")
        ->check(CLI::Range(0.0, 120.0));
    app.add_flag("--idle", idle, "seat the rooms, send nothing, report the server's memory per room");
    app.add_option("--threads", threads)->check(CLI::Range(1, 64));
    app.add_option("--tick-us", tickMicros, "how often each driver thread sends what its players have due")
        ->check(CLI::Range(50, 100000));
    app.add_option("--server-pid", serverPids, "sample this process's CPU and memory (repeatable: summed)");
    app.add_option("--report-every", reportEvery, "print memory and rate every N seconds (soak)");
    app.add_option("--label", label);
    app.add_option("--json", jsonOut, "append a JSON summary line per step to this file");
    // Returns from main on a bad option or on --help, so it has to come before the threads are
    // started.
    CLI11_PARSE(app, argc, argv);
    opt.wire = wire == "colyseus" ? Wire::Colyseus : Wire::Orbit;
    // A plain run is a ramp of one step; the retries and the saturation summary below look for
    // more than one.
    if (ramp.empty()) ramp.push_back(1.0);

    // Two sockets per room in this process (and as many in the server).
    rlimit lim{};
    // A process may raise its soft limit up to the hard one without privileges. The 64 on top of
    // the sockets leaves room for the other descriptors: 10000 rooms need 20064.
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < static_cast<rlim_t>(rooms) * 2 + 64) {
        std::fprintf(stderr, "orbit-load: descriptor limit %lu is too low for %d rooms\n",
                     static_cast<unsigned long>(lim.rlim_cur), rooms);
        return 1;
    }

    // Taken before the first player connects, because the memory per room is the later size minus
    // this one, divided by the rooms.
    const ProcSample base = Sample(serverPids);
    // Declared before the guards and tickers so that it is destroyed after them: their timers and
    // work guards refer to these contexts.
    std::vector<std::unique_ptr<boost::asio::io_context>> ios;
    std::vector<std::unique_ptr<LoadStats>> stats;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards;
    for (int t = 0; t < threads; ++t) {
        // The hint of 1 says that one thread will run this context, which matches the pool below.
        // Posting to it from the main thread is still allowed; running it from a second thread
        // would break the lock-free use of the per-thread state.
        ios.push_back(std::make_unique<boost::asio::io_context>(1));
        stats.push_back(std::make_unique<LoadStats>());
        // Without a guard, run() would return as soon as it found nothing to do, which may be
        // before the first player is posted.
        guards.push_back(boost::asio::make_work_guard(*ios.back()));
    }
    std::vector<std::thread> pool;
    // `t` is captured by value because the loop changes it while the new thread is starting.
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { ios[t]->run(); });

    std::vector<std::shared_ptr<LoadClient>> clients;
    std::vector<std::unique_ptr<Ticker>> tickers;
    for (int t = 0; t < threads; ++t)
        tickers.push_back(std::make_unique<Ticker>(*ios[t], std::chrono::microseconds(tickMicros)));
    const int players = rooms * 2;
    const auto setupStart = std::chrono::steady_clock::now();
    for (int i = 0; i < players; ++i) {
        // With 4 threads and 2 ports, player 0 gets thread 0 and the first port, player 1 thread 1
        // and the second port, player 4 thread 0 and the first port again.
        const int t = i % threads;
        // Room mates are consecutive players, so with two nodes mates start on different ones.
        auto c =
            std::make_shared<LoadClient>(*ios[t], opt, *stats[t], i, ports[static_cast<std::size_t>(i) % ports.size()]);
        clients.push_back(c);
        // The main thread can fill this list because the ticker is not started until all the
        // players are in place.
        tickers[static_cast<std::size_t>(t)]->clients.push_back(c);
        boost::asio::post(*ios[t], [c] { c->Start(); });
        // Players start in batches of 200 with a pause after each. The check that follows lets the
        // next batch go once no more than 1000 are undecided: after 1200 starts, at least 200 must
        // be seated or failed. It gives up waiting after 3000 rounds of 20 ms, one minute, and
        // goes on regardless.
        if (i % 200 == 199) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // At most about a thousand players being seated at once: a slow matchmaker (Colyseus
            // answers over HTTP first) would otherwise see its seat reservations time out.
            for (int waited = 0; waited < 3000; ++waited) {
                int done = 0;
                for (auto& d : clients) done += d->InFullRoom() || d->Failed();
                if (i + 1 - done <= 1000) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // Wait (bounded) until every player sits in a full room.
    // A player whose mate failed waits alone: stop after ten seconds without progress.
    int full = 0, failed = 0, lastDone = -1, still = 0;
    // Two limits apply: 1200 rounds of 100 ms make two minutes in all, and 100 rounds in a row
    // with an unchanged count make the ten seconds. The run goes on with whoever is seated by
    // then.
    for (int waited = 0; waited < 1200 && still < 100; ++waited) {
        full = failed = 0;
        for (auto& c : clients) {
            full += c->InFullRoom();
            failed += c->Failed();
        }
        if (full + failed >= players) break;
        still = full + failed == lastDone ? still + 1 : 0;
        lastDone = full + failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double setupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
    // Takes a pointer to one of the atomic counters and adds it up over the threads. The threads
    // keep counting meanwhile, so the sum is not a snapshot of a single instant.
    auto total = [&](auto member) {
        std::uint64_t n = 0;
        for (auto& s : stats) n += ((*s).*member).load();
        return n;
    };
    // Read once after the seating; each JSON line repeats this figure.
    const std::uint64_t redirects = total(&LoadStats::redirects);
    std::printf("[%s] %d/%d players in full rooms after %.1f s (%d failed, %lu seated after a redirect)\n",
                label.c_str(), full, players, setupSeconds, failed, static_cast<unsigned long>(redirects));
    std::fflush(stdout);

    // Takes each thread's round-trip samples on that thread, so no lock sits on the event path.
    auto takeRtts = [&] {
        std::vector<std::uint32_t> all;
        for (int t = 0; t < threads; ++t) {
            std::promise<std::vector<std::uint32_t>> p;
            auto f = p.get_future();
            boost::asio::post(*ios[t], [&, t] {
                std::vector<std::uint32_t> v;
                v.swap(stats[t]->rttMicros);
                p.set_value(std::move(v));
            });
            auto v = f.get();
            all.insert(all.end(), v.begin(), v.end());
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    // Picks the sample at p percent of the count, rounded down and held to the last index. Of 4
    // samples the p50 is index 2, the third smallest; of 50 the p99 is index 49, the largest. With
    // fewer than 1000 samples the p99.9 is simply the maximum. No samples give 0, which must not
    // be read as a fast result.
    auto pct = [](const std::vector<std::uint32_t>& rtt, double p) {
        if (rtt.empty()) return 0.0;
        const std::size_t i =
            std::min(rtt.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(rtt.size())));
        return rtt[i] / 1000.0;
    };
    std::ofstream json;
    // Appending lets several runs, told apart by their label, collect in one file.
    if (!jsonOut.empty()) json.open(jsonOut, std::ios::app);
    auto jsonLine = [&](const char* kind, const Step& s) {
        if (!json) return;
        json << "{\"label\":\"" << label << "\",\"kind\":\"" << kind << "\",\"wire\":\"" << wire
             << "\",\"rooms\":" << rooms << ",\"nodes\":" << ports.size() << ",\"pace\":" << s.pace
             << ",\"rate\":" << opt.eventsPerSecond * s.pace << ",\"events_per_s\":" << s.eventsPerSecond
             << ",\"sent_per_s\":" << s.sentPerSecond << ",\"offered_per_s\":" << s.offeredPerSecond
             << ",\"p50_ms\":" << s.p50 << ",\"p99_ms\":" << s.p99 << ",\"p999_ms\":" << s.p999
             << ",\"samples\":" << s.samples << ",\"server_cores\":" << s.serverCores
             << ",\"driver_cores\":" << s.driverCores << ",\"driver_threads\":" << threads
             << ",\"cpu_ms_per_1000_events\":" << s.cpuMsPer1000 << ",\"rss_kb\":" << s.rssKb
             << ",\"base_rss_kb\":" << base.rssKb
             << ",\"kb_per_room\":" << static_cast<double>(s.rssKb - base.rssKb) / rooms << ",\"errors\":" << s.errors
             << ",\"disconnects\":" << s.disconnects << ",\"redirects\":" << redirects << ",\"failed\":" << failed
             << ",\"setup_s\":" << setupSeconds << "}\n";
        // Flushed per line so that finished steps are on disk even if a long ramp is interrupted.
        json.flush();
    };

    int status = failed > 0 ? 3 : 0;
    // Neither Go nor the tickers are started on this path, so the players hold their seats without
    // traffic.
    if (idle) {
        // Nothing in flight: let the connections settle, then read the memory.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(duration * 1000)));
        Step s;
        s.rssKb = Sample(serverPids).rssKb;
        s.errors = total(&LoadStats::errors);
        s.disconnects = total(&LoadStats::disconnects);
        std::printf("[%s] idle rooms=%d server rss=%ld kB (base %ld kB, %.2f kB per room) disconnects=%lu\n",
                    label.c_str(), rooms, s.rssKb, base.rssKb, static_cast<double>(s.rssKb - base.rssKb) / rooms,
                    static_cast<unsigned long>(s.disconnects));
        jsonLine("idle", s);
    } else {
        // Each context runs its handlers in the order they were posted, so every player has had
        // its Go before its ticker's first tick.
        for (int i = 0; i < players; ++i) boost::asio::post(*ios[i % threads], [c = clients[i]] { c->Go(); });
        for (int t = 0; t < threads; ++t) boost::asio::post(*ios[t], [k = tickers[t].get()] { k->Start(); });
        Step best;
        bool haveBest = false;
        int retried = 0;
        for (std::size_t step = 0; step < ramp.size(); ++step) {
            const double pace = ramp[step];
            opt.pace.store(pace);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(warmup * 1000)));
            // Also leaves the sample vectors empty for the measured part.
            takeRtts();  // what came in while the pace settled does not count
            // The counters are never reset between steps; a step's figures are the differences
            // from these starting values.
            const std::uint64_t received0 = total(&LoadStats::received), sent0 = total(&LoadStats::sent);
            const std::uint64_t disc0 = total(&LoadStats::disconnects);
            const ProcSample before = Sample(serverPids);
            const double driver0 = DriverCpuSeconds();
            for (auto& s : stats) s->measuring = true;
            const auto start = std::chrono::steady_clock::now();
            if (reportEvery > 0) {
                double next = reportEvery;
                std::uint64_t lastReceived = total(&LoadStats::received);
                while (true) {
                    const double elapsed =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    // Tested before the report, so none is printed at the very end: 30 seconds
                    // with a report every 10 prints at about 10 and 20.
                    if (elapsed >= duration) break;
                    if (elapsed >= next) {
                        const ProcSample s = Sample(serverPids);
                        const std::uint64_t r = total(&LoadStats::received);
                        std::printf("[%s] t=%5.0fs rss=%ld kB events/s=%.0f\n", label.c_str(), elapsed, s.rssKb,
                                    static_cast<double>(r - lastReceived) / reportEvery);
                        std::fflush(stdout);
                        lastReceived = r;
                        // Advances from the planned time rather than from `elapsed`, so the 100 ms
                        // polling does not make the reports drift.
                        next += reportEvery;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(duration * 1000)));
            }
            for (auto& s : stats) s->measuring = false;
            Step s;
            s.pace = pace;
            // The time really spent, since sleeping or polling may overrun the requested duration;
            // the rates below divide by it.
            s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const ProcSample after = Sample(serverPids);
            const double driver1 = DriverCpuSeconds();
            // Comes after the flag is cleared and before the counters are read: its handler passes
            // through each driver thread, so a handler that still saw the flag set has finished
            // counting by then.
            const auto rtt = takeRtts();
            const auto receivedN = total(&LoadStats::received) - received0;
            s.eventsPerSecond = static_cast<double>(receivedN) / s.wall;
            s.sentPerSecond = static_cast<double>(total(&LoadStats::sent) - sent0) / s.wall;
            // Each player gets its mate's timed events, the echoes of its own, and the mate's bursts.
            s.offeredPerSecond = players * pace * (2 * opt.eventsPerSecond + opt.burstSize * 1000.0 / opt.burstEveryMs);
            s.p50 = pct(rtt, 50);
            s.p99 = pct(rtt, 99);
            s.p999 = pct(rtt, 99.9);
            s.samples = rtt.size();
            s.serverCores = (after.cpuSeconds - before.cpuSeconds) / s.wall;
            s.driverCores = (driver1 - driver0) / s.wall;
            // The factor turns seconds into milliseconds and single events into thousands: 6 CPU
            // seconds for 80000 events are 75 ms per 1000.
            s.cpuMsPer1000 =
                receivedN ? (after.cpuSeconds - before.cpuSeconds) * 1e6 / static_cast<double>(receivedN) : 0;
            s.rssKb = after.rssKb;
            s.errors = total(&LoadStats::errors);
            s.disconnects = total(&LoadStats::disconnects) - disc0;
            std::printf(
                "[%s] rooms=%d pace=%.2f measured=%.1fs events/s=%.0f (offered %.0f) sent/s=%.0f rtt_ms p50=%.3f "
                "p99=%.3f p99.9=%.3f samples=%zu errors=%lu disconnects=%lu\n",
                label.c_str(), rooms, pace, s.wall, s.eventsPerSecond, s.offeredPerSecond, s.sentPerSecond, s.p50,
                s.p99, s.p999, s.samples, static_cast<unsigned long>(s.errors),
                static_cast<unsigned long>(s.disconnects));
            if (!serverPids.empty())
                std::printf(
                    "[%s] server cpu=%.2f cores (%.3f ms per 1000 events) rss=%ld kB (base %ld kB, %.1f kB "
                    "per room); driver cpu=%.2f cores of %d threads\n",
                    label.c_str(), s.serverCores, s.cpuMsPer1000, s.rssKb, base.rssKb,
                    static_cast<double>(s.rssKb - base.rssKb) / rooms, s.driverCores, threads);
            std::fflush(stdout);
            jsonLine("step", s);
            if (s.disconnects > 0) status = 3;
            // A step that kept up with its p99 and lost nobody is a candidate for saturation.
            const bool passed = s.p99 <= p99Limit && s.disconnects == 0 && s.samples > 0;
            // A step that lost connections is not repeated. A repeated one goes through the warmup
            // again, and each attempt has already written its own JSON line.
            if (!passed && ramp.size() > 1 && s.disconnects == 0 && retried < retries) {
                // The machine is shared: one slow moment should not end the ramp.
                ++retried;
                // Undone by the loop's own increment, so the same pace runs again. At step 0 the
                // unsigned index wraps to its maximum and the increment brings it back to 0.
                --step;
                std::printf("[%s] pace=%.2f measured again\n", label.c_str(), pace);
                continue;
            }
            if (!passed) break;
            // Each pace gets the full number of retries.
            retried = 0;
            // Holds the last step that passed, which is the highest pace only if the ramp was
            // given in rising order.
            best = s;
            haveBest = true;
        }
        if (ramp.size() > 1) {
            if (haveBest) {
                std::printf(
                    "[%s] saturation: pace %.2f, events/s=%.0f, p99=%.3f ms, server %.2f cores, %.0f events/s "
                    "per server core, driver %.2f cores\n",
                    label.c_str(), best.pace, best.eventsPerSecond, best.p99, best.serverCores,
                    best.serverCores > 0 ? best.eventsPerSecond / best.serverCores : 0.0, best.driverCores);
                jsonLine("saturation", best);
            } else {
                std::printf("[%s] saturation: no step stayed under p99 %.0f ms\n", label.c_str(), p99Limit);
            }
        }
    }

    for (int i = 0; i < players; ++i) boost::asio::post(*ios[i % threads], [c = clients[i]] { c->Stop(); });
    for (int t = 0; t < threads; ++t)
        boost::asio::post(*ios[t], [k = tickers[t].get()] {
            k->stopped = true;
            k->timer.cancel();
        });
    // Time for the posted stops to run: io->stop() below makes run() return without working
    // through what is still queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& g : guards) g.reset();
    for (auto& io : ios) io->stop();
    // The threads use locals of main, so they have to end before it returns.
    for (auto& t : pool) t.join();
    return status;
}
