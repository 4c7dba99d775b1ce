/*
 * Runs a redis-server child process for a test and talks to it through one hiredis connection. The
 * constructor makes the folder and picks a port, and Spawn then starts the child and polls until a
 * connection succeeds. Two fields carry the state between calls: _ctx, which Command needs, and
 * _pid, which Pause, Resume and Stop signal. Stop clears both, so it can be called twice, and
 * Restart is a Stop followed by Spawn on the unchanged _port.
 */
#include "RedisProcess.h"

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ob::test {

namespace {
// Binding to port 0 lets the kernel pick a free port, and getsockname reads the choice back. The
// socket is closed before returning so that redis-server can bind the same number.
std::uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(a.sin_port);
}
}  // namespace

RedisProcess::RedisProcess() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/orbit-redis-test-XXXXXX";
    if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
    _dir = templ;
    // Each attempt asks for a new port, since the last one may have been taken between FreePort
    // and the server's own bind. Spawn sets _ctx on success, which ends the loop.
    for (int attempt = 0; attempt < 5 && !_ctx; ++attempt) {
        _port = FreePort();
        Spawn();
    }
    if (!_ctx) throw std::runtime_error("redis-server did not come up");
}

bool RedisProcess::Spawn() {
    std::vector<std::string> args = {"/usr/bin/redis-server",
                                     "--port",
                                     std::to_string(_port),
                                     "--bind",
                                     "127.0.0.1",
                                     "--save",
                                     "",
                                     "--appendonly",
                                     "no",
                                     "--dir",
                                     _dir,
                                     "--logfile",
                                     _dir + "/redis.log"};
    // The pointers lead into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        throw std::runtime_error("cannot start redis-server");
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int status;
        // With WNOHANG this returns _pid only once the child has exited, and reaps it too. _pid is
        // reset so that no later signal goes to a number the kernel may have given to another
        // process.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return false;  // the port was taken meanwhile
        }
        redisContext* c = redisConnect("127.0.0.1", _port);
        if (c && !c->err) {
            _ctx = c;
            return true;
        }
        // A failed connect still returns a context, with err set, and it has to be freed before
        // the next try.
        if (c) redisFree(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void RedisProcess::Stop() {
    if (_ctx) redisFree(_ctx);
    _ctx = nullptr;
    if (_pid > 0) {
        // A process frozen by Pause does not act on SIGTERM until it is continued; without this
        // the waitpid below would block.
        kill(_pid, SIGCONT);
        kill(_pid, SIGTERM);
        int status;
        waitpid(_pid, &status, 0);
        _pid = -1;
    }
}

void RedisProcess::Restart() {
    Stop();
    // The port was ours a moment ago; a few tries in case the old socket lingers.
    for (int attempt = 0; attempt < 20 && !_ctx; ++attempt) {
        // _port stays as it was, so a Url() handed out before the restart remains valid.
        if (!Spawn()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!_ctx) throw std::runtime_error("redis-server did not come back on port " + std::to_string(_port));
}

RedisProcess::~RedisProcess() {
    Stop();
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(_dir, ec);
}

std::string RedisProcess::Command(const std::vector<std::string>& args) {
    if (!_ctx) return "ERR stopped";
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    // Lengths travel beside the pointers, so an argument may hold spaces or NUL bytes.
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(redisCommandArgv(_ctx, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!r) return "ERR link";
    std::string out;
    switch (r->type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS: out.assign(r->str, r->len); break;
        case REDIS_REPLY_ERROR: out = "ERR " + std::string(r->str, r->len); break;
        case REDIS_REPLY_INTEGER: out = std::to_string(r->integer); break;
        case REDIS_REPLY_NIL: out = "(nil)"; break;
        case REDIS_REPLY_ARRAY:
            for (size_t i = 0; i < r->elements; ++i) {
                if (i) out += '\n';
                // An element without text, such as nil, adds nothing but its separator: "a", nil,
                // "b" becomes "a\n\nb".
                out.append(r->element[i]->str ? r->element[i]->str : "", r->element[i]->str ? r->element[i]->len : 0);
            }
            break;
        default: break;
    }
    freeReplyObject(r);
    return out;
}

void RedisProcess::Pause() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (_pid > 0) kill(_pid, SIGSTOP);
}

void RedisProcess::Resume() {
    if (_pid > 0) kill(_pid, SIGCONT);
}

}  // namespace ob::test
