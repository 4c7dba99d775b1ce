// Object files: loads that fail never destroy the file, saves are atomic, and a save that is
// killed at any moment leaves the old or the new record.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "data/BinaryStream.h"
#include "data/ClearQuestData.h"
#include "data/DailyRecordData.h"
#include "data/PlanetDecoStateData.h"
#include "data/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/FrameWrites.h"
#include "platform/io/Settings.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::filesystem::path> Listing(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

struct LogCapture {
    LogCapture() {
        id = Log::AddSink([this](const LogLine& l) { lines.push_back(std::string(l.text)); });
    }
    ~LogCapture() { Log::RemoveSink(id); }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int id;
    std::vector<std::string> lines;
};

TEST(BinaryStream, LoadOfAMissingFileCreatesItEmptyAndReturnsNone) {
    const auto dir = test::MakeTempDir("ob-bin-missing");
    LogCapture log;
    EXPECT_FALSE(BinaryStream::Load<PlayerData>(dir, "PlayerData").has_value());
    EXPECT_TRUE(std::filesystem::exists(dir / "PlayerData"));
    EXPECT_EQ(std::filesystem::file_size(dir / "PlayerData"), 0u);
#ifndef OB_RELEASE
    EXPECT_TRUE(log.Has("Unknown Error : "));
#endif
    // An empty file is not moved aside: there is nothing in it to keep.
    EXPECT_EQ(Listing(dir), std::vector<std::filesystem::path>{"PlayerData"});
    std::filesystem::remove_all(dir);
}

TEST(BinaryStream, UnreadableFilesAreMovedAsideBeforeAnythingReplacesThem) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string daily = BinaryStream::Encode(DailyRecordData());
    const std::vector<Case> cases = {
        {"garbage", "not an object file at all"},
        {"truncated", BinaryStream::Encode(PlayerData()).substr(0, 300)},
        {"another record", daily},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const auto dir = test::MakeTempDir("ob-bin-bad");
        { std::ofstream(dir / "PlayerData", std::ios::binary) << c.bytes; }
        LogCapture log;
        EXPECT_FALSE(BinaryStream::Load<PlayerData>(dir, "PlayerData").has_value()) << c.name;
        EXPECT_TRUE(log.Has("moved aside")) << c.name;
        const auto files = Listing(dir);
        ASSERT_EQ(files.size(), 1u) << c.name;
        EXPECT_EQ(files[0].string().rfind("PlayerData.unreadable-", 0), 0u) << files[0];
        EXPECT_EQ(Slurp(dir / files[0]), c.bytes) << c.name;
        // The default written next does not touch the kept copy; a second bad file gets its own name.
        ASSERT_TRUE(BinaryStream::Save(PlayerData(), dir, "PlayerData"));
        { std::ofstream(dir / "PlayerData", std::ios::binary) << c.bytes; }
        EXPECT_FALSE(BinaryStream::Load<PlayerData>(dir, "PlayerData").has_value());
        EXPECT_EQ(Listing(dir).size(), 2u) << c.name;
        std::filesystem::remove_all(dir);
    }
}

TEST(BinaryStream, AFileThatCannotBeOpenedIsMovedAsideToo) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const auto dir = test::MakeTempDir("ob-bin-perm");
    ASSERT_TRUE(BinaryStream::Save(PlayerData(), dir, "PlayerData"));
    std::filesystem::permissions(dir / "PlayerData", std::filesystem::perms::none);
    EXPECT_FALSE(BinaryStream::Load<PlayerData>(dir, "PlayerData").has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "PlayerData"));
    EXPECT_EQ(Listing(dir).size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(BinaryStream, SaveFailureIsReportedNotRaised) {
    const auto dir = test::MakeTempDir("ob-bin-fail");
    LogCapture log;
    EXPECT_FALSE(BinaryStream::Save(PlayerData(), dir / "no-such-folder", "PlayerData"));
#ifndef OB_RELEASE
    EXPECT_TRUE(log.Has("Unkown Error : "));
#endif
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(BinaryStream::Save(PlayerData(), dir, "PlayerData"));
#ifndef OB_RELEASE
        EXPECT_TRUE(log.Has("access authority error : "));
#endif
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
    std::filesystem::remove_all(dir);
}

TEST(BinaryStream, AFailedSaveIsToldOnceAndWrittenAtTheNextSave) {
    BinaryStream::ForgetUnsaved();
    const auto dir = test::MakeTempDir("ob-bin-full");
    int told = 0;
    const ListenerId listener = BinaryStream::SaveFailed().Add([&] { ++told; });
    PlayerData before;
    before.gold = 1;
    ASSERT_TRUE(BinaryStream::Save(before, dir, "PlayerData"));
    // A full disk for every file.
    AtomicFile::SetWriteFaultForTests([](const std::filesystem::path&) { return ENOSPC; });
    PlayerData after;
    after.gold = 2;
    EXPECT_FALSE(BinaryStream::Save(after, dir, "PlayerData"));
    EXPECT_FALSE(BinaryStream::Save(DailyRecordData(), dir, "DailyData"));
    EXPECT_EQ(told, 1) << "told once, not at every save";
    EXPECT_TRUE(BinaryStream::HasUnsaved());
    EXPECT_EQ(BinaryStream::Load<PlayerData>(dir, "PlayerData")->gold, 1) << "the old file stays whole";
    EXPECT_EQ(Listing(dir), std::vector<std::filesystem::path>{"PlayerData"});
    // Room again: the next save of any file writes the others too.
    AtomicFile::SetWriteFaultForTests(nullptr);
    ASSERT_TRUE(BinaryStream::Save(ClearQuestData(), dir, "QuestData"));
    EXPECT_FALSE(BinaryStream::HasUnsaved());
    EXPECT_EQ(BinaryStream::Load<PlayerData>(dir, "PlayerData")->gold, 2);
    EXPECT_TRUE(BinaryStream::Load<DailyRecordData>(dir, "DailyData").has_value());
    // A later failure is told again.
    AtomicFile::SetWriteFaultForTests(
        [](const std::filesystem::path& f) { return f.filename() == "QuestData" ? ENOSPC : 0; });
    EXPECT_FALSE(BinaryStream::Save(ClearQuestData(), dir, "QuestData"));
    EXPECT_EQ(told, 2);
    AtomicFile::SetWriteFaultForTests(nullptr);
    BinaryStream::SaveFailed().Remove(listener);
    BinaryStream::ForgetUnsaved();
    std::filesystem::remove_all(dir);
}

TEST(BinaryStream, AtomicWriteLeavesNoTemporaryFile) {
    const auto dir = test::MakeTempDir("ob-bin-tmp");
    ASSERT_TRUE(AtomicFile::Write(dir / "F", "one"));
    ASSERT_TRUE(AtomicFile::Write(dir / "F", "two, longer"));
    EXPECT_EQ(Slurp(dir / "F"), "two, longer");
    EXPECT_EQ(Listing(dir), std::vector<std::filesystem::path>{"F"});
    // A temporary left by a crash is simply overwritten by the next save.
    { std::ofstream(AtomicFile::TempPathFor(dir / "F")) << "half"; }
    ASSERT_TRUE(AtomicFile::Write(dir / "F", "three"));
    EXPECT_EQ(Listing(dir), std::vector<std::filesystem::path>{"F"});
    std::filesystem::remove_all(dir);
}

// The version that a save loop writes as its n-th record: its size changes with n, so a torn
// write would show.
PlayerData Version(int n) {
    PlayerData p;
    p.gold = n;
    p.nickName = std::string(static_cast<std::size_t>(n % 97), 'x');
    for (int i = 0; i < n % 13; ++i) p.collectedPlanetHash.insert("3100" + std::to_string(i));
    p.recordData->earnGold = n * 3;
    return p;
}

bool IsVersion(const PlayerData& p) {
    const PlayerData expected = Version(p.gold);
    expected.recordData->createDate = p.recordData->createDate;
    expected.recordData->lastConnectDate = p.recordData->lastConnectDate;
    return p.SameContent(expected);
}

// Killed while saving at once, and while an engine's writer thread saves frame after frame.
TEST(BinaryStream, KilledSavesLeaveTheOldOrTheNewRecord) {
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "writer thread" : "at once");
        const auto dir = test::MakeTempDir("ob-bin-crash");
        ASSERT_TRUE(BinaryStream::Save(Version(0), dir, "PlayerData"));
        std::mt19937 rng(4242);
        int last = 0;
        int advanced = 0;
        for (int round = 0; round < 300; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (!engine)
                    for (int n = last + 1;; ++n) BinaryStream::Save(Version(n), dir, "PlayerData");
                Engine running;
                for (int n = last + 1;; ++n) {
                    BinaryStream::Save(Version(n), dir, "PlayerData");
                    running.Step(1.0 / 30);
                }
            }
            // The engine's child starts its writer first: it is given longer before the kill.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % (engine ? 12000 : 4000)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            auto loaded = BinaryStream::Load<PlayerData>(dir, "PlayerData");
            ASSERT_TRUE(loaded.has_value()) << "round " << round;
            ASSERT_TRUE(IsVersion(*loaded)) << "round " << round;
            ASSERT_GE(loaded->gold, last) << "round " << round;
            if (loaded->gold > last) ++advanced;
            last = loaded->gold;
        }
        EXPECT_GT(advanced, 0);
        for (const auto& f : Listing(dir)) EXPECT_TRUE(f == "PlayerData" || f == "PlayerData.tmp") << f;
        std::filesystem::remove_all(dir);
    }
}

// The gold of the record stored in `file` (-1 when none loads).
int GoldIn(const std::filesystem::path& dir, const char* file) {
    const auto p = BinaryStream::Load<PlayerData>(dir, file);
    return p && IsVersion(*p) ? p->gold : -1;
}

std::string OnDisk(const std::filesystem::path& file) {
    std::string bytes;
    return AtomicFile::Read(file, bytes) ? bytes : std::string("(none)");
}

// The gold of the record in the file itself, whatever is on its way to it.
int GoldOnDisk(const std::filesystem::path& file) {
    const std::string bytes = OnDisk(file);
    return bytes == "(none)" ? -1 : BinaryStream::Decode<PlayerData>(bytes).gold;
}

// Records the target of every atomic write while alive (on whichever thread writes); the write
// goes on unless `hold` is set, which keeps the writer inside the write until released.
class WriteLog {
public:
    WriteLog() {
        AtomicFile::SetWriteFaultForTests([this](const std::filesystem::path& f) {
            std::unique_lock lock(_m);
            targets.push_back(f.filename().string());
            _cv.wait(lock, [this] { return !_hold; });
            return 0;
        });
    }
    ~WriteLog() {
        Release();
        AtomicFile::SetWriteFaultForTests(nullptr);
    }
    void Hold() {
        std::lock_guard lock(_m);
        _hold = true;
    }
    void Release() {
        {
            std::lock_guard lock(_m);
            _hold = false;
        }
        _cv.notify_all();
    }
    // Read once the writes are drained (or under a hold).
    std::vector<std::string> targets;

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _hold = false;
};

// The gathered writes of a running engine, with the writer thread and without it (the browser
// build's way, chosen here by the setting).
class GatheredSaves : public ::testing::TestWithParam<const char*> {
protected:
    GatheredSaves() { Settings::Set(Settings::kSaveWriter, GetParam()); }
    ~GatheredSaves() override {
        Settings::Set(Settings::kSaveWriter, "thread");
        BinaryStream::ForgetUnsaved();
        std::filesystem::remove_all(dir);
    }
    bool Threaded() const { return std::string(GetParam()) == "thread"; }
    const std::filesystem::path dir = test::MakeTempDir("ob-bin-frame");
};

INSTANTIATE_TEST_SUITE_P(Writer, GatheredSaves, ::testing::Values("thread", "sync"));

TEST_P(GatheredSaves, AreWrittenOncePerFileAfterTheFrameInTheOrderSaved) {
    Engine engine;
    WriteLog log;
    for (int n = 1; n <= 5; ++n) BinaryStream::Save(Version(n), dir, "PlayerData");
    BinaryStream::Save(ClearQuestData(), dir, "QuestData");
    BinaryStream::Save(Version(6), dir, "PlayerData");
    BinaryStream::Save(Version(7), dir, "DecoData");
    // Nothing is written during the frame.
    EXPECT_TRUE(log.targets.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "PlayerData"));
    engine.Step(1.0 / 30);
    // The next frames' writes queue behind the first one's, across files.
    BinaryStream::Save(Version(8), dir, "DecoData");
    engine.Step(1.0 / 30);
    BinaryStream::Save(Version(9), dir, "PlayerData");
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    // One write per file and frame, in the order each was first saved, with the last bytes.
    EXPECT_EQ(log.targets, (std::vector<std::string>{"PlayerData", "QuestData", "DecoData", "DecoData", "PlayerData"}));
    EXPECT_EQ(GoldIn(dir, "PlayerData"), 9);
    EXPECT_EQ(GoldIn(dir, "DecoData"), 8);
    EXPECT_TRUE(BinaryStream::Load<ClearQuestData>(dir, "QuestData").has_value());
    // A frame without saves writes nothing.
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(log.targets.size(), 5u);
    EXPECT_EQ(FrameWrites::Pending(), 0u);
}

TEST_P(GatheredSaves, TheEngineTeardownWritesEverythingSaved) {
    {
        Engine engine;
        engine.Step(1.0 / 30);
        BinaryStream::Save(Version(2), dir, "DecoData");
        engine.Step(1.0 / 30);  // handed over, maybe still being written
        BinaryStream::Save(Version(3), dir, "PlayerData");
        BinaryStream::Save(Version(4), dir, "PlayerData");
        EXPECT_FALSE(std::filesystem::exists(dir / "PlayerData"));
    }
    EXPECT_EQ(FrameWrites::Pending(), 0u);
    EXPECT_EQ(GoldIn(dir, "PlayerData"), 4);
    EXPECT_EQ(GoldIn(dir, "DecoData"), 2);
    const std::string onDisk = OnDisk(dir / "PlayerData");
    // The next engine gathers again and writes after its frames.
    Engine next;
    BinaryStream::Save(Version(5), dir, "PlayerData");
    EXPECT_EQ(OnDisk(dir / "PlayerData"), onDisk);
    next.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(GoldIn(dir, "PlayerData"), 5);
}

TEST_P(GatheredSaves, ALoadReadsTheNewestSaveNotYetOnDisk) {
    Engine engine;
    BinaryStream::Save(Version(1), dir, "PlayerData");
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    // Gathered in this frame: newer than the disk, so a load must not bring back the older record.
    BinaryStream::Save(Version(2), dir, "PlayerData");
    EXPECT_EQ(GoldIn(dir, "PlayerData"), 2);
    if (Threaded()) {
        // Handed to the writer, which is held inside the write of 2; 3 waits behind it.
        WriteLog log;
        log.Hold();
        engine.Step(1.0 / 30);
        EXPECT_EQ(GoldIn(dir, "PlayerData"), 2);
        BinaryStream::Save(Version(3), dir, "PlayerData");
        engine.Step(1.0 / 30);
        EXPECT_EQ(GoldIn(dir, "PlayerData"), 3);
        EXPECT_EQ(GoldOnDisk(dir / "PlayerData"), 1) << "the writer is still held";
        log.Release();
    }
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(GoldIn(dir, "PlayerData"), Threaded() ? 3 : 2);
    EXPECT_EQ(GoldOnDisk(dir / "PlayerData"), Threaded() ? 3 : 2);
}

TEST_P(GatheredSaves, AFailedSaveIsToldOnceAfterTheFrameAndRetriedThroughTheWrites) {
    Engine engine;
    int told = 0;
    const int listener = BinaryStream::SaveFailed().Add([&] { ++told; });
    AtomicFile::SetWriteFaultForTests(
        [](const std::filesystem::path& f) { return f.filename() == "PlayerData" ? ENOSPC : 0; });
    BinaryStream::Save(Version(1), dir, "PlayerData");
    BinaryStream::Save(Version(2), dir, "PlayerData");
    EXPECT_EQ(told, 0);
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(BinaryStream::HasUnsaved());
    // Another file's save retries it (and fails again): not told again.
    BinaryStream::Save(ClearQuestData(), dir, "QuestData");
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(BinaryStream::HasUnsaved());
    // Once the disk has room, the next save writes the kept one too, behind it in the queue.
    AtomicFile::SetWriteFaultForTests(nullptr);
    WriteLog log;
    BinaryStream::Save(Version(5), dir, "DecoData");
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_FALSE(BinaryStream::HasUnsaved());
    EXPECT_EQ(log.targets, (std::vector<std::string>{"DecoData", "PlayerData"}));
    EXPECT_EQ(GoldIn(dir, "PlayerData"), 2);
    // A later failure is told again.
    AtomicFile::SetWriteFaultForTests(
        [](const std::filesystem::path& f) { return f.filename() == "QuestData" ? ENOSPC : 0; });
    BinaryStream::Save(ClearQuestData(), dir, "QuestData");
    engine.Step(1.0 / 30);
    FrameWrites::Drain();
    EXPECT_EQ(told, 2);
    AtomicFile::SetWriteFaultForTests(nullptr);
    BinaryStream::SaveFailed().Remove(listener);
}

}  // namespace
}  // namespace ob
