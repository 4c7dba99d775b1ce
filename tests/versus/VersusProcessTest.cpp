// Two game processes (headless, --versus) meet on a real orbit-server, play and read their
// results: the first opens the room and is host, the second joins; each hears one JOIN; the one
// whose game ends later compares against the totals the other reported.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "support/TestDriver.h"

extern char** environ;

namespace ob::test {
namespace {

std::string GameBinary() {
#ifdef OB_GAME_BINARY
    return OB_GAME_BINARY;
#else
    return (BuildDir() / "src/app/orbit-breaker").string();
#endif
}

// One orbit-breaker run with its own data folder; its output goes to a log beside the dump.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& dir, const std::string& name, const std::vector<std::string>& extra)
        : _dump(dir / (name + ".json")), _log(dir / (name + ".log")) {
        std::filesystem::create_directories(dir / name);
        std::vector<std::string> args = {GameBinary(),  "--headless", "--data-dir", (dir / name).string(),
                                         "--nickname",  name,         "--versus",   "--dump-state",
                                         _dump.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, _log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    // The exit code, or -1 after `seconds` (the process is then killed).
    int Wait(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (_pid > 0) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    nlohmann::json Dump() const {
        std::ifstream in(_dump);
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    std::string Log() const {
        std::ifstream in(_log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path _dump, _log;
    pid_t _pid = -1;
};

struct VersusProcesses : ::testing::Test {
    std::filesystem::path dir = MakeTempDir("ob-versus");
    ServerProcess server;
    std::string settings;

    VersusProcesses() {
        settings = (dir / "settings.json").string();
        std::ofstream(settings) << nlohmann::json{{"realtimeServer", "127.0.0.1:" + std::to_string(server.Port())},
                                                  {"realtimeAppId", server.ClientSettings().appId}}
                                       .dump();
    }
    ~VersusProcesses() override { std::filesystem::remove_all(dir); }
};

TEST_F(VersusProcesses, TwoHeadlessGamesMeetPlayAndAgree) {
    ASSERT_TRUE(server.Running());
    GameProcess first(dir, "Alpha", {"--settings", settings, "--autoplay", "timeout-at:2", "--seed", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    GameProcess second(dir, "Bravo", {"--settings", settings, "--autoplay", "timeout-at:4", "--seed", "2"});
    ASSERT_EQ(first.Wait(120), 0) << first.Log();
    ASSERT_EQ(second.Wait(120), 0) << second.Log();

    const nlohmann::json a = first.Dump().at("versus");
    const nlohmann::json b = second.Dump().at("versus");
    EXPECT_TRUE(a.at("matched"));
    EXPECT_TRUE(b.at("matched"));
    EXPECT_TRUE(a.at("isHost"));
    EXPECT_FALSE(b.at("isHost"));
    EXPECT_EQ(a.at("roomName"), b.at("roomName"));
    EXPECT_EQ(a.at("roomName").get<std::string>().rfind("Alpha_Room", 0), 0u);
    EXPECT_EQ(a.at("joinsReceived"), 1);
    EXPECT_EQ(b.at("joinsReceived"), 1);
    EXPECT_EQ(a.at("opponent").at("nickname"), "Bravo");
    EXPECT_EQ(b.at("opponent").at("nickname"), "Alpha");
    EXPECT_EQ(a.at("stage"), b.at("stage"));  // both play the START that reached them last

    // The first broke one planet and lost the second round; the second one lost on planet 4.
    EXPECT_EQ(a.at("own").at("planets"), 1);
    EXPECT_EQ(b.at("own").at("planets"), 3);
    // The later result compares with what the first reported when its game ended.
    EXPECT_EQ(b.at("other"), a.at("own"));
    EXPECT_TRUE(b.at("opponentReported").at("replayedToEnd"));
    EXPECT_EQ(b.at("opponentReported").at("score"), a.at("own").at("score"));
    EXPECT_EQ(a.at("mark"), "lose");
    EXPECT_EQ(b.at("mark"), "win");
    // The earlier one still saw the other playing: its view's own count, never ahead of his total.
    EXPECT_LE(a.at("other").at("planets").get<int>(), b.at("own").at("planets").get<int>());
    EXPECT_LE(a.at("other").at("score").get<int>(), b.at("own").at("score").get<int>());
}

// The host plays past its ninth planet, where it draws the next block of ten and sends PLANETSEND;
// the other, still playing, grows both its lists by that block in time for its own tenth planet.
TEST_F(VersusProcesses, HostPlanetSendGrowsBothListsOnTheReceiver) {
    ASSERT_TRUE(server.Running());
    GameProcess first(dir, "Alpha", {"--settings", settings, "--autoplay", "timeout-at:10", "--seed", "3"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    GameProcess second(dir, "Bravo", {"--settings", settings, "--autoplay", "timeout-at:11", "--seed", "4"});
    ASSERT_EQ(first.Wait(120), 0) << first.Log();
    ASSERT_EQ(second.Wait(120), 0) << second.Log();

    const nlohmann::json a = first.Dump().at("versus");
    const nlohmann::json b = second.Dump().at("versus");
    ASSERT_TRUE(a.at("isHost"));
    ASSERT_FALSE(b.at("isHost"));
    EXPECT_EQ(a.at("own").at("planets"), 9);
    EXPECT_EQ(b.at("own").at("planets"), 10);

    // One block, sent once, taken with the host's stage number.
    ASSERT_EQ(a.at("planetSends").size(), 1u);
    const int stage = a.at("planetSends").at(0);
    EXPECT_GE(stage, 1);
    EXPECT_LE(stage, 1000);
    EXPECT_EQ(b.at("planetSends"), a.at("planetSends"));
    EXPECT_NE(second.Log().find("add planetList : " + std::to_string(stage)), std::string::npos);
    // The other's own list grew by the host's block, not by one of its own drawn ahead.
    EXPECT_EQ(second.Log().find("ahead of the host"), std::string::npos);

    // Own list: the START's ten and the block; the view: the two STARTs' twenty and the block.
    EXPECT_EQ(b.at("planetLists"), (nlohmann::json{{"own", 20}, {"view", 30}}));
    EXPECT_EQ(a.at("planetLists"), b.at("planetLists"));

    // The later result compares with the totals the host reported; the host's earlier one counts
    // what its view had replayed, never ahead of the other's total.
    EXPECT_EQ(b.at("other"), a.at("own"));
    EXPECT_EQ(b.at("mark"), "win");
    EXPECT_LE(a.at("other").at("planets").get<int>(), b.at("own").at("planets").get<int>());
}

}  // namespace
}  // namespace ob::test
