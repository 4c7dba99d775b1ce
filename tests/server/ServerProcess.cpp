/*
 * Runs an orbit-server child process for a test and gives access to its port, log, pages and exit
 * status. The constructor makes a folder and calls Start, which writes the settings there, spawns
 * the binary and polls for the port file, so a constructed object has a known port. _pid is above
 * zero only while there is a child to signal and reap; Terminate, Kill and a failed start set it
 * back to -1. The log is read from the folder, so it stays readable after the server has ended,
 * until the destructor removes the folder.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace ob::test {

std::string ServerProcess::BinaryPath() {
    // The build folder from the environment wins, but only if the binary is really there;
    // otherwise the path fixed at compile time is used, and the bare name last.
    if (const char* dir = std::getenv("OB_BUILD_DIR")) {
        const std::string p = std::string(dir) + "/server/orbit-server";
        if (std::filesystem::exists(p)) return p;
    }
#ifdef OB_SERVER_BINARY
    return OB_SERVER_BINARY;
#else
    return "orbit-server";
#endif
}

ServerProcess::ServerProcess(const nlohmann::json& overrides, int descriptorLimit) : _descriptorLimit(descriptorLimit) {
    std::string templ = (std::filesystem::temp_directory_path() / "orbit-server-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    _dir = templ;
    // A constructor that throws runs no destructor: its folder goes here.
    try {
        Start(overrides);
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
        throw;
    }
}

void ServerProcess::Start(const nlohmann::json& overrides) {
    nlohmann::json settings = {
        {"address", "127.0.0.1"},
        {"port", 0},
        {"appId", "orbit-test"},
        {"acceptedVersions", {"1.0", "1.1"}},
        {"threads", 4},
        {"idleTimeoutMs", 3000},
        {"graceMs", 2000},
        {"helloTimeoutMs", 2000},
        {"shutdownGraceMs", 1000},
        {"portFile", _dir + "/port"},
        {"logLevel", "debug"},
        {"rankingFile", _dir + "/ranking.sqlite"},
    };
    // An override replaces the whole top-level value and is not merged into it:
    // {"acceptedVersions", {"2.0"}} leaves "2.0" alone in the list.
    for (const auto& item : overrides.items()) settings[item.key()] = item.value();
    const std::string settingsPath = _dir + "/settings.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the child starts to read it.
    std::ofstream(settingsPath) << settings.dump(2);

    const std::string binary = BinaryPath();
    const std::string logPath = _dir + "/server.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> args;
    // prlimit sets its own limit and then executes the server in the same process, so _pid is
    // still the server's. A limit of 64 gives "--nofile=64:64", soft and hard.
    if (_descriptorLimit > 0) {
        args = {"/usr/bin/prlimit",
                "--nofile=" + std::to_string(_descriptorLimit) + ":" + std::to_string(_descriptorLimit)};
    }
    for (const std::string& a : {binary, std::string("--settings"), settingsPath}) args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        _pid = -1;
        throw std::runtime_error("cannot start " + binary);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The file is opened anew each round. A missing or empty file makes the read fail, and the
        // loop goes on to check the child.
        std::ifstream in(_dir + "/port");
        unsigned port = 0;
        if (in >> port && port > 0) {
            _port = static_cast<std::uint16_t>(port);
            return;
        }
        int status;
        // A child that has already exited ends the wait at once instead of after ten seconds. The
        // log goes into the message here because the constructor removes the folder while the
        // exception passes through.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("orbit-server exited at start:\n" + Log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // No destructor will run after the throw, so the child has to be stopped here.
    Terminate();
    throw std::runtime_error("orbit-server did not report its port");
}

ServerProcess::~ServerProcess() {
    // The server is stopped first so that its last lines are in the log, and the folder goes last
    // because Log() reads from it.
    Terminate();
    // A failing test shows what the server said.
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "---- orbit-server log ----\n%s\n", Log().c_str());
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

RealtimeSettings ServerProcess::ClientSettings(const std::string& version) const {
    RealtimeSettings s;
    s.host = "127.0.0.1";
    s.port = _port;
    s.appId = "orbit-test";
    s.appVersion = version;
    s.connectTimeoutMs = 3000;
    s.idleTimeoutMs = 5000;
    return s;
}

// Polls every 10 ms until the child is reaped. The check comes before the deadline test, so even a
// time-out of 0 looks once. The result is -1 as well when there is no child, as on a second call.
int ServerProcess::Terminate(int timeoutMs) {
    if (_pid <= 0) return -1;
    kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (true) {
        const pid_t r = waitpid(_pid, &status, WNOHANG);
        if (r == _pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(_pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait may block; it also keeps the child from
            // staying behind as a zombie.
            waitpid(_pid, &status, 0);
            _pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    int status;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

std::string ServerProcess::Log() const {
    std::ifstream in(_dir + "/server.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ServerProcess::HttpGet(const std::string& target) const {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    // Uses the throwing overloads: a server that is not listening shows up as an exception, not as
    // a status.
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), _port});
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(socket, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(socket, buffer, res);
    return std::to_string(res.result_int()) + "\n" + res.body();
}

long long ServerProcess::Metric(const std::string& name) const {
    const std::string page = HttpGet("/metrics");
    // The line break before and the space after make the name match whole: "orbit_rooms" finds
    // neither "orbit_rooms_total 5" nor "# TYPE orbit_rooms gauge". HttpGet puts a line break
    // before the body, so a metric on its first line is found too.
    const std::string key = "\n" + name + " ";
    const auto at = page.find(key);
    if (at == std::string::npos) return -1;
    // stoll stops at the first character that is not part of a whole number, here the line's end.
    return std::stoll(page.substr(at + key.size()));
}

}  // namespace ob::test
