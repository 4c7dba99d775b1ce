// The day's counters: a fresh record, what each report changes, the stored layout.
#include <gtest/gtest.h>

#include "data/BinaryStream.h"
#include "data/DailyRecordData.h"
#include "data/nrbf/GraphView.h"
#include "data/nrbf/Reader.h"

namespace ob {
namespace {

// Checks the day's counter record by reporting to it directly and reading the result back through
// Counter, the fields or the encoded bytes. The clock is replaced only while a fresh record is
// built, which makes its start values exact. The last test also looks below the codec, at the
// graph the bytes decode to, so the stored layout is pinned along with the values.
TEST(DailyRecordData, AFreshRecordStartsNowWithTheLastShopVideoTenMinutesAgo) {
    const DateTime now(2024, 7, 1, 0, 5, 0, DateTimeKind::Local);
    // The override is static and would outlive this test, so it is cleared again; the record has
    // to be built between the two calls.
    DateTime::SetNowOverride([now] { return now; });
    const DailyRecordData d;
    DateTime::SetNowOverride({});
    EXPECT_EQ(d.lastRecordTime, now);
    // 00:05 less ten minutes crosses both midnight and the end of the month.
    EXPECT_EQ(d.shopAdsTime, DateTime(2024, 6, 30, 23, 55, 0));
    EXPECT_EQ(d.shopAdsTime.Kind(), DateTimeKind::Local);
    for (int t = 0; t <= 8; ++t) EXPECT_EQ(d.Counter(static_cast<DailyRecordType>(t)), 0);
    EXPECT_EQ(d.dailyAdsCount, 0);
    EXPECT_EQ(d.viewAds, 0);
}

TEST(DailyRecordData, ReportsAddExceptTheMaximumScoreWhichIsReplaced) {
    struct Case {
        DailyRecordType type;
        int32_t DailyRecordData::*field;
    };
    const std::vector<Case> cases = {
        {DailyRecordType::ClearQuest, &DailyRecordData::clearQuest},
        {DailyRecordType::PerpectCombo, &DailyRecordData::perpectCombo},
        {DailyRecordType::ViewAds, &DailyRecordData::viewAds},
        {DailyRecordType::PlanetBreak, &DailyRecordData::breakPlanet},
        {DailyRecordType::PlayCount, &DailyRecordData::playEnd},
        {DailyRecordType::Gold, &DailyRecordData::gold},
        {DailyRecordType::PatternSuccess, &DailyRecordData::successPattern},
        {DailyRecordType::PatternFail, &DailyRecordData::failPattern},
    };
    for (const Case& c : cases) {
        DailyRecordData d;
        d.Record(c.type, 1);
        // 1 and then 200 must give 201; a replacement would leave 200.
        d.Record(c.type, 200);
        EXPECT_EQ(d.*c.field, 201) << static_cast<int>(c.type);
        int nonZero = 0;
        // Goes over all nine counters, so a report that also touched a neighbour would make the
        // count 2.
        for (int t = 0; t <= 8; ++t) nonZero += d.Counter(static_cast<DailyRecordType>(t)) != 0;
        EXPECT_EQ(nonZero, 1) << static_cast<int>(c.type);
    }
    DailyRecordData d;
    // The second score is the lower one on purpose: a true maximum would stay at 5000.
    d.Record(DailyRecordType::MaxScore, 5000);
    d.Record(DailyRecordType::MaxScore, 300);
    EXPECT_EQ(d.maxScore, 300);
}

TEST(DailyRecordData, SameDayComparesCalendarDates) {
    const DateTime late(2024, 7, 1, 23, 59, 59);
    EXPECT_TRUE(DailyRecordData::IsSameDay(late, DateTime(2024, 7, 1, 0, 0, 0)));
    // One second apart, yet already the next date.
    EXPECT_FALSE(DailyRecordData::IsSameDay(late, late.AddSeconds(1)));
    EXPECT_FALSE(DailyRecordData::IsSameDay(late, DateTime(2024, 6, 30, 23, 0, 0)));  // clock set back
}

TEST(DailyRecordData, RoundTripsEveryField) {
    DailyRecordData d;
    // The extra 77 ticks show whether precision below one second is lost.
    d.lastRecordTime = DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Local).AddTicks(77);
    // A different kind from the other date, so each has to keep its own.
    d.shopAdsTime = DateTime(2024, 7, 1, 11, 0, 0, DateTimeKind::Unspecified);
    int n = 1;
    // The values run 1001, 2001 and so on up to 19001, all different, so two swapped fields would
    // show.
    for (int32_t* f :
         {&d.dailyAdsCount, &d.clearQuest, &d.perpectCombo, &d.maxScore, &d.viewAds, &d.breakPlanet, &d.playEnd,
          &d.gold, &d.successPattern, &d.failPattern, &d.preIntValue02, &d.preIntValue03, &d.preIntValue04,
          &d.preIntValue05, &d.preIntValue06, &d.preIntValue07, &d.preIntValue08, &d.preIntValue09, &d.preIntValue10})
        *f = n++ * 1000 + 1;
    const std::string bytes = BinaryStream::Encode(d);
    EXPECT_TRUE(BinaryStream::Decode<DailyRecordData>(bytes).SameContent(d));
    const DailyRecordData copy(d);
    EXPECT_TRUE(copy.SameContent(d));

    // One class record with primitive members only: dates as date-times, counters as 32-bit integers.
    const nrbf::Graph g = nrbf::Reader::Read(bytes);
    const nrbf::Object& root = nrbf::GraphView(g).Root("DailyRecordData");
    // Two dates and the 19 counters filled above.
    ASSERT_EQ(root.layout->memberNames.size(), 21u);
    EXPECT_EQ(root.layout->memberNames.front(), "lastRecordTime");
    EXPECT_EQ(root.layout->memberNames.back(), "preIntValue10");
    EXPECT_EQ(root.layout->memberTypes[1], nrbf::MemberType::Primitive(nrbf::PrimitiveType::DateTime));
    EXPECT_EQ(root.layout->memberTypes[2], nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32));
    EXPECT_EQ(g.objects.size(), 1u);
    // Local kind in the top bits, as the runtime stores date-times.
    EXPECT_EQ(root.values[0].primitive.bits >> 62, 2u);
}

}  // namespace
}  // namespace ob
