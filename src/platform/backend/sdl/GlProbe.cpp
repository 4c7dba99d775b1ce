/*
 * Runs a program as a child process and turns the one line it prints into a choice of present
 * path. In the parent, Start spawns the child with a pipe on its output, Wait drains the pipe,
 * reaps the child and gives the text to Parse, and PlanFor maps the result to a plan. RunChild is
 * the other end and writes what Format builds. _pid and _out hold the child between Start and
 * Wait; Wait resets both, so each successful Start allows one Wait.
 */
#include "platform/backend/sdl/GlProbe.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace ob {

namespace {

constexpr const char* kTag = "window-renderer";

// Fields are tab-separated on one line: names lose any tab or line break.
std::string Field(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

// Flags 10, renderer "opengl" and an empty gl give the fields window-renderer, 10, opengl and an
// empty one. ok and error are not sent: Parse sets them.
std::string GlProbe::Format(const Result& r) {
    return std::string(kTag) + '\t' + std::to_string(r.flags) + '\t' + Field(r.renderer) + '\t' + Field(r.gl) + '\n';
}

GlProbe::Result GlProbe::Parse(const std::string& text) {
    Result r;
    const size_t end = text.find('\n');
    // The line break marks a complete answer, so a name cut off halfway is not taken for a whole
    // one.
    if (end == std::string::npos) {
        r.error = text.empty() ? "no answer" : "an unfinished answer";
        return r;
    }
    // Starting with one field and adding one per tab keeps empty fields: three tabs give four
    // fields even when both names are empty.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\t') fields.emplace_back();
        else fields.back() += text[i];
    }
    char* rest = nullptr;
    const unsigned long flags = fields.size() == 4 ? std::strtoul(fields[1].c_str(), &rest, 10) : 0;
    // rest stays null unless there are four fields. Empty flags need their own test, because
    // strtoul would leave rest at the terminator as if a number had been read.
    if (fields.size() != 4 || fields[0] != kTag || fields[1].empty() || !rest || *rest != '\0') {
        r.error = "an answer not understood: " + text.substr(0, end);
        return r;
    }
    r.ok = true;
    r.flags = static_cast<uint32_t>(flags);
    r.renderer = fields[2];
    r.gl = fields[3];
    return r;
}

GlProbe::Plan GlProbe::PlanFor(SurfacePresenter::Choice choice, const Result& probe) {
    if (choice == SurfacePresenter::Choice::Software) return Plan::Surface;
    if (choice == SurfacePresenter::Choice::Gpu) return Plan::Renderer;
    // Software and Gpu are settled above without looking at the probe, so a failed or default
    // Result matters only to the remaining choice.
    if (!probe.ok) return Plan::InProcess;
    return SurfacePresenter::UseSurface(choice, probe.flags, probe.renderer, probe.gl) ? Plan::Surface : Plan::Renderer;
}

int GlProbe::RunChild() {
    Result r;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window renderer probe: SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "window renderer probe: SDL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // No accelerated renderer is an answer too (the window would fall back to software).
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            r.flags = info.flags;
            r.renderer = info.name ? info.name : "";
        }
        r.gl = SurfacePresenter::GlRendererOf(renderer);
    }
    const std::string line = Format(r);
    // _Exit does not flush stdio, so the line is flushed here, and a failed flush counts as not
    // written.
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0;
    // No teardown: the game waits for this process to end, and the window system frees what a
    // closed connection held.
    std::_Exit(written ? 0 : 1);
}

#ifdef __EMSCRIPTEN__

GlProbe::~GlProbe() = default;

// Failing here leaves started() false, so a caller that checks it goes on without a probe.
bool GlProbe::Start(const std::vector<std::string>&, std::string* error) {
    if (error) *error = "no child processes in this build";
    return false;
}

GlProbe::Result GlProbe::Wait(double) {
    Result r;
    r.error = "not started";
    return r;
}

#else

// After Wait both members are -1 and nothing happens here. Otherwise the child is killed and then
// reaped, so that it does not stay behind as a zombie.
GlProbe::~GlProbe() {
    if (_out >= 0) close(_out);
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

bool GlProbe::Start(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty()) {
        if (error) *error = "no program";
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    // The pointers lead into args, which must not change until posix_spawn returns.
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy on descriptor 1 survives the exec, while the pipe's own descriptors are
    // close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end still open, read would never report end of file after the child
    // exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    _pid = pid;
    _out = fds[0];
    return true;
}

GlProbe::Result GlProbe::Wait(double timeoutSeconds) {
    Result r;
    if (_pid <= 0) {
        r.error = "not started";
        return r;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    std::string text;
    bool timedOut = false;
    for (;;) {
        // Recomputed each round, so interruptions and partial reads do not extend the deadline.
        // Less than a millisecond left rounds down to 0 and counts as a timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{_out, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its end: it is exiting
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > 4096) break;  // no answer is this long
    }
    close(_out);
    _out = -1;
    if (timedOut) kill(_pid, SIGKILL);
    int status = 0;
    pid_t done = -1;
    while ((done = waitpid(_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    _pid = -1;
    if (timedOut) {
        r.error = "no answer within " + std::to_string(static_cast<int>(timeoutSeconds * 1000)) + " ms";
        return r;
    }
    // A complete line is not enough: the child must also have exited with 0, which RunChild does
    // only after a full write and flush.
    if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = done < 0              ? std::string("lost the child")
                  : WIFSIGNALED(status) ? "the child died of signal " + std::to_string(WTERMSIG(status))
                                        : "the child exited with " + std::to_string(WEXITSTATUS(status));
        return r;
    }
    return Parse(text);
}

#endif

}  // namespace ob
