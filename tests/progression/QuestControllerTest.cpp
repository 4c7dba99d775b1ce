// Quests and daily records over a fixture quest table, with the clock fixed by the tests.
#include "progression/QuestController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "platform/core/Log.h"
#include "services/AnalyticsReporter.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

namespace fs = std::filesystem;

// Tests move time by assigning `now`, because the override reads it at each call. It starts ten
// minutes before midnight, so the change of day is close.
struct Clock {
    DateTime now{2026, 3, 14, 23, 50, 0, DateTimeKind::Local};
    Clock() { Install(); }
    // The test driver restores the system clock when it goes, so a later driver needs this again.
    void Install() {
        DateTime::SetNowOverride([this] { return now; });
    }
    // The override captures this object, so it must be removed before the object goes.
    ~Clock() { DateTime::SetNowOverride(nullptr); }
};

// Collects log lines from its construction on, so where a test declares it decides which messages
// are counted.
struct LogCapture {
    // Must stay declared before `id`, whose initialiser registers the sink that writes here.
    std::vector<std::string> lines;
    int id;
    LogCapture() : id(Log::AddSink([this](const LogLine& l) { lines.emplace_back(l.text); })) {}
    ~LogCapture() { Log::RemoveSink(id); }
    // Counts whole lines only; a line that merely contains the text does not match.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
};

// Tests that restart the game pass the same `dataDir` to two drivers, so the second finds the
// files the first one wrote.
test::TestDriver::Options Opts(const fs::path& dataDir = {}) {
    test::TestDriver::Options o;
    o.assets = test::SourceDir() / "tests/data/fixtures/tables/good";
    o.dataDir = dataDir;
    return o;
}

std::vector<std::string> Numbers(const std::vector<const QuestData*>& list) {
    std::vector<std::string> out;
    for (auto* q : list) out.push_back(q->number);
    return out;
}

// With no files to load, creation logs "data null", starts from empty counters and writes both
// files at once, before anything is recorded.
TEST(QuestController, FirstStartMakesFreshRecordsAndWritesBothFiles) {
    Clock clock;
    LogCapture log;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    EXPECT_EQ(log.Count("data null"), 1);
    EXPECT_TRUE(fs::exists(d.dataDir() / "QuestData"));
    EXPECT_TRUE(fs::exists(d.dataDir() / "DailyData"));
    const DailyRecordData& r = qc->DailyRecordData();
    EXPECT_EQ(r.gold + r.clearQuest + r.maxScore + r.playEnd + r.successPattern, 0);
    // The last shop ad is set 600 seconds back, to 23:40:00 for a start at 23:50:00.
    EXPECT_EQ(r.shopAdsTime, clock.now - TimeSpan::FromSeconds(600));
    EXPECT_EQ(qc->questDictionary.size(), 9u);
}

TEST(QuestController, TableRowsConvert) {
    Clock clock;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    const QuestData& q = qc->questDictionary.at("19102");
    EXPECT_EQ(q.target, "Perfect");
    EXPECT_EQ(q.count, 5);
    EXPECT_TRUE(q.IsDaily());
    EXPECT_EQ(q.rewardType, ItemType::Token);
    EXPECT_EQ(qc->questDictionary.at("19107").rewardType, ItemType::Character) << "unknown reward type pays nothing";
    EXPECT_EQ(qc->questDictionary.at("19105").cycle, 'D') << "first character of \"Daily\"";
    // The reward is printed as the number of its enum value, 2 for Token, and the fields are
    // separated by tabs.
    EXPECT_EQ(q.ToString(), "idx : 19102\ttarget : Perfect\tcount : 5\tcycle : D\treward : 2");
}

TEST(QuestController, DailyListIsSortedAndAchievementChainsShowTheirLowestOpenTier) {
    Clock clock;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    EXPECT_EQ(Numbers(qc->GetQuestList()), (std::vector<std::string>{"19101", "19102", "19105", "19107"}));
    auto chains = qc->GetAchieveList();
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains.begin()->first, "Score");
    EXPECT_EQ(Numbers(chains.at("Score")), (std::vector<std::string>{"19211", "19212"}));
    // Claiming the lowest open tier moves the chain on to the next one, 19212.
    qc->AddClearQuest("19211");
    // `chains` is a copy taken earlier, so it has to be fetched again to show a claim.
    chains = qc->GetAchieveList();
    EXPECT_EQ(Numbers(chains.at("Score")), (std::vector<std::string>{"19212"}));
    qc->ClearQuestList({"19212", "19221"});
    chains = qc->GetAchieveList();
    EXPECT_FALSE(chains.contains("Score")) << "a chain with every tier claimed has no key";
    EXPECT_FALSE(chains.contains("Break"));
    EXPECT_EQ(chains.begin()->first, "Teleport");
}

// A key that is not known is logged and falls back to Money. The two lookups know different keys:
// Lotto is an achievement type but no daily quest type.
TEST(QuestController, TargetKeysAndUnknownOnes) {
    LogCapture log;
    EXPECT_EQ(QuestController::GetQuestType("Fail"), QuestType::Fail);
    EXPECT_EQ(QuestController::GetQuestType("Quest"), QuestType::Quest);
    EXPECT_EQ(QuestController::GetQuestType("Lotto"), QuestType::Money);
    EXPECT_EQ(log.Count("KeyError : Unknown Key(Lotto)"), 1);
    EXPECT_EQ(QuestController::GetAchieveType("Planet"), AchieveType::Planet);
    EXPECT_EQ(QuestController::GetAchieveType("Teleport"), AchieveType::Money);
    EXPECT_EQ(log.Count("KeyError : Unknown Key(Teleport)"), 1);
}

TEST(QuestController, CountersByTypeAndMaxScoreIsReplaced) {
    Clock clock;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    struct Case {
        DailyRecordType type;
        QuestType quest;
    };
    // Pairs each counter that is written with the quest type that reads it, so a mix-up between
    // two counters shows up as a wrong sum.
    const Case cases[] = {{DailyRecordType::ClearQuest, QuestType::Quest},
                          {DailyRecordType::PerpectCombo, QuestType::Perfect},
                          {DailyRecordType::ViewAds, QuestType::Ad},
                          {DailyRecordType::PlanetBreak, QuestType::Break},
                          {DailyRecordType::PlayCount, QuestType::Play},
                          {DailyRecordType::Gold, QuestType::Money},
                          {DailyRecordType::PatternSuccess, QuestType::Success},
                          {DailyRecordType::PatternFail, QuestType::Fail}};
    for (const Case& c : cases) {
        qc->RecordDailyQuestData(c.type, 2, false);
        // A second, different amount tells adding from replacing: 2 and 3 must give 5.
        qc->RecordDailyQuestData(c.type, 3, false);
        EXPECT_EQ(qc->GetDailyProgress(c.quest), 5) << static_cast<int>(c.type);
    }
    qc->RecordDailyQuestData(DailyRecordType::MaxScore, 900, false);
    // The lower score comes second, so 300 shows that the last value stands and that no maximum is
    // kept here.
    qc->RecordDailyQuestData(DailyRecordType::MaxScore, 300, false);
    EXPECT_EQ(qc->GetDailyProgress(QuestType::Score), 300);
}

TEST(QuestController, UnsavedCountersReachTheFileWithTheNextWrite) {
    Clock clock;
    const fs::path folder = test::MakeTempDir("ob-quest");
    {
        test::TestDriver d(Opts(folder));
        QuestController* qc = QuestController::Create();
        // The last argument says whether to write the file now. This one stays in memory until the
        // saving call below writes the whole record, both counters included.
        qc->RecordDailyQuestData(DailyRecordType::PatternSuccess, 7, false);
        qc->RecordDailyQuestData(DailyRecordType::PlanetBreak, 1, true);
    }
    {
        LogCapture log;
        test::TestDriver d(Opts(folder));
        // The first driver restored the system clock when it went. Without this the saved day
        // would be compared with the real date and the counters could be reset as a new day.
        clock.Install();
        QuestController* qc = QuestController::Create();
        // No "data null" means the record came from the file and was not made afresh.
        EXPECT_EQ(log.Count("data null"), 0);
        EXPECT_EQ(log.Count("BRAND NEW DAY!"), 0);
        EXPECT_EQ(qc->DailyRecordData().successPattern, 7);
        EXPECT_EQ(qc->DailyRecordData().breakPlanet, 1);
    }
    fs::remove_all(folder);
}

TEST(QuestController, StartOnALaterDayResetsDailyClaimsButKeepsAchievements) {
    Clock clock;
    const fs::path folder = test::MakeTempDir("ob-quest");
    {
        test::TestDriver d(Opts(folder));
        QuestController* qc = QuestController::Create();
        qc->RecordDailyQuestData(DailyRecordType::Gold, 500);
        // One daily and one achievement claim, made in the same call, to be told apart after the
        // restart.
        qc->ClearQuestList({"19101", "19211"});
        EXPECT_TRUE(qc->IsTodayClear("19101"));
    }
    // Changed between the two sessions, so the controller meets the new day while loading, not
    // while running.
    clock.now = clock.now.AddDays(1);
    {
        LogCapture log;
        test::TestDriver d(Opts(folder));
        clock.Install();
        QuestController* qc = QuestController::Create();
        EXPECT_EQ(log.Count("BRAND NEW DAY!"), 1);
        EXPECT_EQ(qc->DailyRecordData().gold, 0);
        EXPECT_FALSE(qc->IsClear("19101"));
        EXPECT_TRUE(qc->IsClear("19211"));
    }
    fs::remove_all(folder);
}

TEST(QuestController, RunningAcrossMidnightStartsAFreshDayOnTheNextRead) {
    Clock clock;  // 23:50
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    qc->RecordDailyQuestData(DailyRecordType::PlanetBreak, 4);
    qc->AddClearQuest("19101");
    EXPECT_TRUE(qc->IsTodayClear("19101"));
    // Ten minutes and one second after the start, just past midnight, with the controller still
    // running.
    clock.now = DateTime(2026, 3, 15, 0, 0, 1, DateTimeKind::Local);
    LogCapture log;
    // Reading the record is what notices the change of date and swaps in an empty one; no timer or
    // call by the test is involved.
    EXPECT_EQ(qc->DailyRecordData().breakPlanet, 0);
    EXPECT_EQ(log.Count("Brand new date"), 1);
    EXPECT_TRUE(qc->IsClear("19101")) << "the claim record is not touched by the day change";
    // The claim still exists but carries the date of the 14th, so it does not count for the 15th.
    // After a restart on a later day the daily claim itself is gone.
    EXPECT_FALSE(qc->IsTodayClear("19101"));
    // Claiming again replaces the old time with the current one, which makes the quest count as
    // claimed today.
    qc->AddClearQuest("19101");
    EXPECT_EQ(qc->GetClearTime("19101"), clock.now);
    EXPECT_TRUE(qc->IsTodayClear("19101"));
    // A clock set back counts as a new day too.
    qc->RecordDailyQuestData(DailyRecordType::Gold, 10);
    // Any other date starts a fresh record, not only a later one: going from the 15th back to the
    // 13th drops the 10 gold.
    clock.now = DateTime(2026, 3, 13, 12, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(qc->DailyRecordData().gold, 0);
}

TEST(QuestController, ClaimTimesAndForgettingAClaim) {
    Clock clock;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    // A quest never claimed has the smallest possible time, so it cannot fall on today.
    EXPECT_EQ(qc->GetClearTime("19102"), DateTime::MinValue());
    EXPECT_FALSE(qc->IsTodayClear("19102"));
    qc->AddClearQuest("19102");
    EXPECT_EQ(qc->GetClearTime(qc->questDictionary.at("19102")), clock.now);
    EXPECT_TRUE(qc->RemoveInDictionary(qc->questDictionary.at("19102")));
    EXPECT_FALSE(qc->IsClear("19102"));
    const QuestData stranger = qc->questDictionary.at("19102");  // a copy is not the table's record
    EXPECT_FALSE(qc->RemoveInDictionary(stranger));
}

TEST(QuestController, CheckValueQuery) {
    Clock clock;
    test::TestDriver d(Opts());
    QuestController* qc = QuestController::Create();
    const auto list = qc->GetQuestList();  // counts 3, 5, 30, 500
    struct Case {
        SelectType type;
        int value;
        std::vector<std::string> expected;
    };
    // The quest's count stands on the left of the comparison: Greater with 5 keeps counts above 5,
    // here 30 and 500. The order of the list is kept, and All ignores the value.
    const Case cases[] = {
        {SelectType::Equal, 5, {"19102"}},
        {SelectType::NotEqual, 5, {"19101", "19105", "19107"}},
        {SelectType::Greater, 5, {"19105", "19107"}},
        {SelectType::Less, 5, {"19101"}},
        {SelectType::GreaterEqual, 30, {"19105", "19107"}},
        {SelectType::LessEqual, 30, {"19101", "19102", "19105"}},
        {SelectType::All, 0, {"19101", "19102", "19105", "19107"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers(QuestController::CheckValueQuery(list, c.value, c.type)), c.expected)
            << static_cast<int>(c.type);
}

TEST(QuestController, AchievementProgressReadsLifetimeRecords) {
    Clock clock;
    test::TestDriver d(Opts());
    DataController* dc = DataController::Create();
    // Must exist before the gold is recorded, because the lifetime record passes the amount on to
    // the daily counter, as the last check shows.
    QuestController::Create();
    dc->RecordPlayerData(RecordDataType::EarnGold, 250);
    dc->RecordPlayerData(RecordDataType::GachaCount, 2);
    // Planet progress is the number of different planets collected, so one entry gives 1.
    dc->playerData.collectedPlanetHash.insert("11001");
    EXPECT_EQ(QuestController::GetAchieveProgress(AchieveType::Money), 250);
    EXPECT_EQ(QuestController::GetAchieveProgress(AchieveType::Lotto), 2);
    EXPECT_EQ(QuestController::GetAchieveProgress(AchieveType::Planet), 1);
    EXPECT_EQ(QuestController::Instance()->GetDailyProgress(QuestType::Money), 250);
}

TEST(QuestController, TableDefectStopsCreation) {
    const fs::path root = test::MakeTempDir("ob-quest-table");
    fs::copy(test::SourceDir() / "tests/data/fixtures/tables/good", root, fs::copy_options::recursive);
    // Only this one table is replaced in a copy of the good set, so the error can come from
    // nowhere else.
    fs::copy_file(test::SourceDir() / "tests/data/fixtures/tables/defects/QuestData_bad_number.csv",
                  root / "Datas/QuestData.csv", fs::copy_options::overwrite_existing);
    test::TestDriver::Options o;
    o.assets = root;
    test::TestDriver d(o);
    try {
        QuestController::Create();
        // Marks the test as failed without leaving it, so the temporary folder is still removed at
        // the end.
        ADD_FAILURE() << "creation went on";
    } catch (const TableError& e) {
        // The error has to name the table, the row's key and the column, enough to find the bad
        // cell in the file.
        EXPECT_EQ(e.table(), "QuestData");
        EXPECT_EQ(e.key(), "19101");
        EXPECT_EQ(e.column(), "Count");
    }
    // The table is checked before any record is written, so a failed creation leaves no daily file
    // behind.
    EXPECT_FALSE(fs::exists(d.dataDir() / "DailyData"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace ob
