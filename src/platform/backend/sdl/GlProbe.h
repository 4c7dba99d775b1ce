// GlProbe: finds out which renderer a window would get, in a short-lived child process, so that
// the game itself never loads the GL libraries when it will not use them (on a software GL they
// are about 95 MiB of mapped code, and setting GL up costs a long first frame). The child is the
// game's own program started with kChildFlag: it opens a hidden window with an accelerated SDL
// renderer, writes one line (Format) to its standard output and exits. The window then chooses
// its present path from that line (PlanFor); without an answer it decides in-process as before.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/sdl/SurfacePresenter.h"

namespace ob {

class GlProbe {
public:
    // What the child saw: the accelerated SDL renderer's flags and name ("" when none could be
    // made) and, for GL renderers, the GL_RENDERER string.
    struct Result {
        bool ok = false;
        uint32_t flags = 0;
        std::string renderer;
        std::string gl;
        std::string error;  // why there is no answer (when !ok)
    };
    // How the window presents: through the window surface, through an SDL renderer, or, with no
    // answer from a probe, by making the renderer here and looking at it (as without a probe).
    enum class Plan { Surface, Renderer, InProcess };

    static constexpr const char* kChildFlag = "--probe-window-renderer";

    GlProbe() = default;
    ~GlProbe();
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;

    // Starts `argv` (program first) with its standard output to us; false (and `error`) when it
    // cannot be started.
    bool Start(const std::vector<std::string>& argv, std::string* error = nullptr);
    bool started() const { return _pid > 0; }
    // The child's answer: waits at most `timeoutSeconds` for its line and its exit (a child that
    // takes longer is killed). A child that exits without a well-formed line is no answer.
    Result Wait(double timeoutSeconds);

    // The child's side: probes, writes the line and ends the process (its exit code: 0 when
    // the line was written); returns only an exit code for failures before that.
    static int RunChild();
    static std::string Format(const Result& result);
    static Result Parse(const std::string& text);
    static Plan PlanFor(SurfacePresenter::Choice choice, const Result& probe);

private:
    pid_t _pid = -1;
    int _out = -1;
};

}  // namespace ob
