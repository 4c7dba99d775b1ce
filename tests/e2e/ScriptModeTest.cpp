// The game's executable in script mode (--script), headless and in a window (SDL's dummy video
// driver), with --clock, --autoplay after the script, and the state dump.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "support/TestDriver.h"

// Runs the real game binary as a child process and judges it by its exit code, its printed output
// and the files its script writes. A test writes a script into its own temporary folder, passes it
// to Game(), which waits for the child to end, and then reads back the JSON dumps or the
// screenshot. Successive runs within one test share the data folder, so a later run starts from
// the progress an earlier one saved.
extern char** environ;

namespace ob::test {
namespace {

// exitCode stays -1 when the process could not be started, so it matches neither the 0 nor the 1
// that the tests expect.
struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

class ScriptMode : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir("ob-script-mode"); }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The temporary stream is flushed and closed at the end of its statement, so the child finds
    // the whole text when it opens the returned path.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    // Runs the game on the test's data folder, English texts, no network wait.
    Outcome Game(std::vector<std::string> args, bool window = false) {
        // The build folder's assets are used when they contain Datas; otherwise the source tree's
        // are.
        std::filesystem::path assets = BuildDir() / "assets";
        if (!std::filesystem::is_directory(assets / "Datas")) assets = SourceDir() / "assets";
        std::vector<std::string> argv = {
            OB_GAME_BINARY, "--data-dir", (dir / "data").string(), "--assets", assets.string(), "--seed", "7"};
        if (!window) argv.push_back("--headless");
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = {"LANG=en_US.UTF-8", "HOME=" + dir.string(), "SDL_VIDEODRIVER=dummy",
                                        "SDL_AUDIODRIVER=dummy"};
        // rfind(prefix, 0) gives 0 when the variable starts with the prefix, so a variable is
        // copied when none of the five match. "LC_ALL=C" yields 0 at the second test and is
        // dropped, while "PATH=/bin" passes them all. This keeps the caller's locale, home and
        // display from competing with the values set above.
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("LANG=", 0) && v.rfind("LC_", 0) && v.rfind("HOME=", 0) && v.rfind("SDL_", 0) &&
                v.rfind("DISPLAY=", 0))
                env.push_back(v);
        }
        // These arrays point into the strings of argv and env, so neither vector may change from
        // here until the spawn. Both need the closing null, which is how the child's argument and
        // environment lists end.
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);

        const std::string log = (dir / "game.log").string();
        // The actions run in the order they are added. Descriptor 1 must already be the log when
        // it is duplicated onto 2; both streams then share one file offset and do not overwrite
        // each other.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome out;
        // posix_spawn returns its error number directly instead of setting errno.
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << cargv[0];
            return out;
        }
        // Waiting for the exit also means the log is complete when it is read below.
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal is reported the way shells do it: signal 11 becomes 139,
        // which cannot be mistaken for the game's own 0 or 1.
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        out.output = text.str();
        return out;
    }

    // With exceptions turned off, a missing or malformed file gives a discarded value, which is
    // reported here under the file's name.
    nlohmann::json Json(const std::string& name) {
        std::ifstream in(dir / name);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << name;
        return j;
    }

    // Path, label and interactable must match within the same entry. A false result can therefore
    // mean that the control is absent, is labelled differently or cannot be used.
    static bool HasControl(const nlohmann::json& dump, const std::string& path, const std::string& label) {
        for (const auto& c : dump["controls"])
            if (c["path"] == path && c["label"] == label && c["interactable"] == true) return true;
        return false;
    }

    // A first start up to the home screen, as a player goes: nickname, then the intro skipped.
    static constexpr const char* kToHome =
        "wait-until Canvas/NicknamePanel/NicknameInput\n"
        "tap Canvas/NicknamePanel/NicknameInput\n"
        "text Scripter\n"
        "tap-text OK\n"
        "wait-until Canvas/Home/SkipPanel\n"
        "tap Canvas/Home/SkipPanel\n"
        "wait-until Canvas/Home/StartButton\n";

    std::filesystem::path dir;
};

// The bool is passed to Game() as its window argument: false adds --headless, true runs on SDL's
// dummy video driver.
class ScriptModeOnBothBackends : public ScriptMode, public ::testing::WithParamInterface<bool> {};

TEST_P(ScriptModeOnBothBackends, OpensAndClosesThePausePanel) {
    const auto script = Write("pause.txt", std::string(kToHome) +
                                               "tap-text Start\n"
                                               "wait-until Canvas/Game/PauseButton\n"
                                               "wait 1\n"
                                               "tap Canvas/Game/PauseButton\n"
                                               "wait-until Canvas/Panels/PausePanel/ContinueButton\n"
                                               "dump " +
                                               (dir / "paused.json").string() +
                                               "\n"
                                               "key back\n"
                                               "wait 0.5\n"
                                               "dump " +
                                               (dir / "resumed.json").string() + "\n");
    // The script takes one dump with the panel open and another half a second after the back key,
    // so a single run supplies both states.
    const Outcome run = Game({"--script", script.string()}, GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const nlohmann::json paused = Json("paused.json");
    EXPECT_EQ(paused["nickname"], "Scripter");
    ASSERT_EQ(paused["panels"].size(), 1u) << paused["panels"].dump();
    EXPECT_EQ(paused["panels"][0]["path"], "Canvas/Panels/PausePanel");
    EXPECT_TRUE(HasControl(paused, "Canvas/Panels/PausePanel/ContinueButton", "Resume")) << paused["controls"].dump();
    EXPECT_FALSE(HasControl(paused, "Canvas/Game/PauseButton", "")) << "the panel covers the game";

    const nlohmann::json resumed = Json("resumed.json");
    EXPECT_TRUE(resumed["panels"].empty()) << resumed["panels"].dump();
    EXPECT_TRUE(HasControl(resumed, "Canvas/Game/PauseButton", ""));
    // A higher frame count shows that the second dump was taken later in the run and that frames
    // went on after the pause.
    EXPECT_GT(resumed["frames"].get<int>(), paused["frames"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptModeOnBothBackends, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Window" : "Headless"; });

TEST_F(ScriptMode, AFailingLineStopsTheRunAndIsNamed) {
    const auto script = Write("missing.txt",
                              "# look for a button that is not there\n"
                              "wait 0.2\n"
                              "tap Canvas/Home/NoSuchButton\n"
                              "screenshot " +
                                  (dir / "never.png").string() + "\n");
    Outcome run = Game({"--script", script.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("line 3 (tap Canvas/Home/NoSuchButton): no object at this path"), std::string::npos)
        << run.output;
    // The screenshot command follows the failing tap, so its file would exist if the script had
    // carried on.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));

    // A bad line is found before the game starts.
    const auto bad = Write("bad.txt", "wait 1\nwait-for Canvas/Home\n");
    run = Game({"--script", bad.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("line 2 (wait-for Canvas/Home): unknown command 'wait-for'"), std::string::npos)
        << run.output;

    // A frame limit that ends the run mid-script is a failure too.
    const auto slow = Write("slow.txt", "# long\nwait 100\n");
    run = Game({"--script", slow.string(), "--max-frames", "30"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("the run ended at frame 30, during line 2"), std::string::npos) << run.output;
}

TEST_F(ScriptMode, TakesAScreenshotOfTheHomeScreen) {
    const auto script = Write("shot.txt", std::string(kToHome) + "screenshot " + (dir / "home.png").string() + "\n");
    const Outcome run = Game({"--script", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto png = Texture::LoadPng(dir / "home.png", &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width(), 540);
    EXPECT_EQ(png->height(), 960);
    // The green start button near the bottom centre (the screen is not blank).
    const uint8_t* p = png->pixels() + (960 - 165) * png->stride() + 270 * 4;
    // The sample lies in row 960 - 165 = 795 and column 270, half the width, at four bytes per
    // pixel. Green has to exceed red by more than 40, which a black, white or grey pixel cannot
    // do.
    EXPECT_GT(p[1], p[0] + 40) << "r " << int(p[0]) << " g " << int(p[1]) << " b " << int(p[2]);
}

TEST_F(ScriptMode, CrossingLocalMidnightResetsTheDailyCounters) {
    // A game on the evening of the 24th counts today's records.
    Outcome run = Game({"--clock", "2026-12-24T23:50:00", "--autoplay", "perfect", "--nickname", "Night"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Later that night the game runs across midnight; after the script, the plan plays a game.
    const auto script = Write("midnight.txt",
                              "wait-until Canvas/Home/SkipPanel\n"
                              "dump " +
                                  (dir / "before.json").string() +
                                  "\n"
                                  "advance-clock 90\n"
                                  "wait 0.5\n"
                                  "dump " +
                                  (dir / "after.json").string() + "\n");
    // The clock starts one minute before midnight and the script moves it past. No nickname is
    // given or typed, because the first run already saved one in the shared data folder.
    run = Game({"--clock", "2026-12-24T23:59:00", "--script", script.string(), "--autoplay", "perfect", "--then",
                "home", "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json before = Json("before.json"), after = Json("after.json"), end = Json("end.json");
    // These are the first run's counts, loaded from disk; they show there was something to reset.
    EXPECT_EQ(before["daily"]["breakPlanet"], 10);
    EXPECT_GT(before["daily"]["successPattern"].get<int>(), 0);
    for (const auto& [name, value] : after["daily"].items()) EXPECT_EQ(value, 0) << name;
    // The day's first game after midnight counts from zero.
    ASSERT_EQ(end["games"].size(), 1u);
    EXPECT_EQ(end["daily"]["breakPlanet"], 10);
    // Both runs use seed 7 and the same plan, so one game gives the same count twice. Had the old
    // counts survived midnight, breakPlanet would be 20 and this value doubled.
    EXPECT_EQ(end["daily"]["successPattern"], before["daily"]["successPattern"]);
}

}  // namespace
}  // namespace ob::test
