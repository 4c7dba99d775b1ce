// The window's renderer probe: what a child's answer means for the present path, the child's
// process handling (answers, failures, a child that hangs), and the window taking the probe's
// word (SDL's dummy video driver; the probe children here are small shell scripts).
#include "platform/backend/sdl/GlProbe.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ob {
namespace {

using Choice = SurfacePresenter::Choice;
using Plan = GlProbe::Plan;

// A child that prints `text` and exits with `code`.
std::vector<std::string> Child(const std::string& text, int code = 0) {
    return {"/bin/sh", "-c", "printf '" + text + "'; exit " + std::to_string(code)};
}

TEST(GlProbePlan, TheChildsAnswerChoosesThePresentPath) {
    const uint32_t gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    const std::string g = std::to_string(gpu);
    const struct {
        Choice choice;
        std::string answer;
        Plan plan;
    } cases[] = {
        {Choice::Auto, "window-renderer\t" + g + "\topengl\tllvmpipe (LLVM 15.0.6, 256 bits)\n", Plan::Surface},
        {Choice::Auto, "window-renderer\t" + g + "\topengles2\tsoftpipe\n", Plan::Surface},
        {Choice::Auto, "window-renderer\t" + g + "\topengl\tGallium 0.4 on SWR\n", Plan::Surface},
        {Choice::Auto, "window-renderer\t0\t\t\n", Plan::Surface},  // no accelerated renderer
        {Choice::Auto, "window-renderer\t" + g + "\topengl\tMesa Intel(R) UHD Graphics 620 (KBL GT2)\n",
         Plan::Renderer},
        {Choice::Auto, "window-renderer\t" + g + "\topengl\tNVIDIA GeForce RTX 3060/PCIe/SSE2\n", Plan::Renderer},
        {Choice::Auto, "window-renderer\t" + g + "\tdirect3d11\t\n", Plan::Renderer},
        // No answer: decided in the game's own process, as without a probe.
        {Choice::Auto, "", Plan::InProcess},
        {Choice::Auto, "window-renderer\t" + g + "\topengl\tllvmpipe", Plan::InProcess},  // cut short
        {Choice::Auto, "Xlib: extension missing\n", Plan::InProcess},
        {Choice::Auto, "window-renderer\tten\topengl\tllvmpipe\n", Plan::InProcess},
        {Choice::Auto, "window-renderer\t" + g + "\topengl\n", Plan::InProcess},
        // A forced choice needs no answer.
        {Choice::Gpu, "window-renderer\t" + g + "\topengl\tllvmpipe\n", Plan::Renderer},
        {Choice::Software, "window-renderer\t" + g + "\topengl\tNVIDIA GeForce RTX 3060/PCIe/SSE2\n", Plan::Surface},
        {Choice::Software, "", Plan::Surface},
        {Choice::Gpu, "", Plan::Renderer},
    };
    for (const auto& c : cases) EXPECT_EQ(GlProbe::PlanFor(c.choice, GlProbe::Parse(c.answer)), c.plan) << c.answer;
}

TEST(GlProbePlan, AnswersKeepNamesWhole) {
    GlProbe::Result r;
    r.ok = true;
    r.flags = 10;
    r.renderer = "opengl";
    r.gl = "a\tname\nwith breaks";
    const GlProbe::Result back = GlProbe::Parse(GlProbe::Format(r));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.flags, 10u);
    EXPECT_EQ(back.renderer, "opengl");
    EXPECT_EQ(back.gl, "a name with breaks");
}

TEST(GlProbeChild, AnswersFailuresAndAHangingChild) {
    {
        GlProbe probe;
        ASSERT_TRUE(probe.Start(Child("window-renderer\\t10\\topengl\\tllvmpipe\\n")));
        const GlProbe::Result r = probe.Wait(10);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.renderer, "opengl");
        EXPECT_EQ(r.gl, "llvmpipe");
    }
    const struct {
        std::vector<std::string> argv;
        std::string error;
    } failures[] = {
        {Child("window-renderer\\t10\\topengl\\tllvmpipe\\n", 3), "exited with 3"},  // a good line, a bad exit
        {Child(""), "no answer"},
        {{"/bin/sh", "-c", "kill -9 $$"}, "signal 9"},
        {{"/bin/sh", "-c", "exec sleep 30"}, "no answer within 300 ms"},
    };
    for (const auto& f : failures) {
        GlProbe probe;
        ASSERT_TRUE(probe.Start(f.argv)) << f.argv.back();
        const GlProbe::Result r = probe.Wait(0.3);
        EXPECT_FALSE(r.ok) << f.argv.back();
        EXPECT_NE(r.error.find(f.error), std::string::npos) << r.error;
    }
    GlProbe missing;
    std::string error;
    EXPECT_FALSE(missing.Start({"/nonexistent/probe"}, &error));
    EXPECT_FALSE(missing.started());
    EXPECT_FALSE(missing.Wait(1).ok);
}

// The window follows the probe: a software GL's answer opens no renderer at all; a failed probe
// is said once and the renderer is made here as before.
TEST(GlProbeWindow, TheWindowTakesTheProbesWordOrDecidesItselfWhenThereIsNone) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&warnings](const LogLine& line) {
        if (line.level == LogLevel::Warning && std::string(line.text).find("probe") != std::string::npos)
            warnings.emplace_back(line.text);
    });
    const struct {
        std::vector<std::string> probe;
        bool rendererMade;
        size_t warned;
    } cases[] = {
        {Child("window-renderer\\t10\\topengl\\tllvmpipe (LLVM 15.0.6, 256 bits)\\n"), false, 0},
        {Child("", 1), true, 1},
        {{"/nonexistent/probe"}, true, 1},
    };
    for (const auto& c : cases) {
        warnings.clear();
        auto engine = std::make_unique<Engine>();
        SdlBackend::Options options;
        options.hidden = true;
        options.rendererProbe = c.probe;
        auto backend = std::make_unique<SdlBackend>(*engine, options);
        std::string error;
        if (!backend->Init(&error)) {
            Log::RemoveSink(sink);
            GTEST_SKIP() << "no SDL video: " << error;
        }
        // The dummy driver has no GL: a renderer made here is SDL's software one, which then
        // gives way to the window surface as well.
        EXPECT_TRUE(backend->surfacePresent()) << c.probe.back();
        EXPECT_EQ(backend->rendererName().empty(), !c.rendererMade) << c.probe.back();
        if (!c.rendererMade) {
            EXPECT_EQ(backend->glRendererName(), "llvmpipe (LLVM 15.0.6, 256 bits)");
        }
        EXPECT_EQ(warnings.size(), c.warned) << c.probe.back();
        engine->app().targetFrameRate = 0;
        EXPECT_TRUE(backend->RunFrame());
        backend.reset();
        engine.reset();
    }
    Log::RemoveSink(sink);
}

}  // namespace
}  // namespace ob
