// The daily gift's cycle over a driven clock: which day today is, collecting it, and the restarts
// after a missed day or the seventh day.
#include "meta/gift/DailyGift.h"
#include "persistence/LocalSettings.h"
#include "tests/meta/weekly/WeeklyFixture.h"

namespace {

class DailyGiftTest : public WeeklyClockTest {
protected:
    // Starts a cycle today and collects each of the next `days` days on its own date.
    void CollectDays(int days) {
        for (int i = 0; i < days; ++i) {
            ASSERT_FALSE(DailyGift::CheckReset(false) && i > 0) << "day " << i + 1 << " restarted";
            ASSERT_TRUE(DailyGift::MarkCollected(i)) << "day " << i + 1;
            NextDay();
        }
    }
    void NextDay() { m_now = nrbf::DateTime::FromTicks(m_now.Ticks() + 86'400LL * nrbf::DateTime::kTicksPerSecond, m_now.Kind()); }
};

TEST_F(DailyGiftTest, FirstCheckStartsTheCycleToday) {
    EXPECT_TRUE(DailyGift::IsClaimable()) << "outside any cycle";
    EXPECT_TRUE(DailyGift::CheckReset(false));
    EXPECT_EQ(Timer::Get(enTimer::DailyGiftFirstDay), At(2026, 12, 2));
    EXPECT_EQ(DailyGift::DayIndex(), 0);
    EXPECT_EQ(LocalSettings::DailyGiftStatus(), "0000000");
    EXPECT_FALSE(DailyGift::CheckReset(false)) << "nothing missed yet";
}

// Day 1 collected, day 2 not opened, day 3 reached: the next check restarts with today as day 1.
TEST_F(DailyGiftTest, MissedDayRestartsTheCycle) {
    CollectDays(1);
    NextDay();  // day 2 passes unopened
    EXPECT_EQ(DailyGift::DayIndex(), 2);
    EXPECT_TRUE(DailyGift::CheckReset(false));
    EXPECT_EQ(DailyGift::DayIndex(), 0);
    EXPECT_EQ(Timer::Get(enTimer::DailyGiftFirstDay), DailyGift::Midnight(m_now));
    EXPECT_EQ(DailyGift::Status(), "0000000");
}

TEST_F(DailyGiftTest, EachDayOnlyOnItsOwnDate) {
    DailyGift::CheckReset(false);
    EXPECT_FALSE(DailyGift::MarkCollected(1)) << "tomorrow's chest";
    EXPECT_TRUE(DailyGift::MarkCollected(0));
    EXPECT_FALSE(DailyGift::MarkCollected(0)) << "collected twice";
    EXPECT_FALSE(DailyGift::IsClaimable());
    EXPECT_EQ(DailyGift::Status(), "1000000");
}

// Day 7 opens only after six days in a row; on day index 7 the entry shows a gift until the check
// starts the next cycle.
TEST_F(DailyGiftTest, SeventhDayAfterSixInARow) {
    CollectDays(6);
    EXPECT_EQ(DailyGift::DayIndex(), 6);
    EXPECT_FALSE(DailyGift::CheckReset(false));
    EXPECT_TRUE(DailyGift::IsClaimable());
    EXPECT_TRUE(DailyGift::MarkCollected(6));
    EXPECT_EQ(DailyGift::Status(), "1111111");

    NextDay();
    EXPECT_EQ(DailyGift::DayIndex(), 7);
    EXPECT_TRUE(DailyGift::IsClaimable());
    EXPECT_TRUE(DailyGift::CheckReset(false));
    EXPECT_EQ(DailyGift::DayIndex(), 0);
}

TEST(DailyGiftRule, SeventhChestNeedsTheSixBefore) {
    const struct {
        const char* status;
        int64_t day;
        int index;
        bool can;
    } cases[] = {
        {"1111110", 6, 6, true},
        {"1101110", 6, 6, false},
        {"1111111", 6, 6, false},
        {"1000000", 1, 1, true},
        {"1000000", 1, 2, false},
        {"0000000", -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " day " + std::to_string(c.day) + " item " + std::to_string(c.index));
        EXPECT_EQ(DailyGift::CanCollect(c.status, c.day, c.index), c.can);
    }
}

TEST_F(DailyGiftTest, ShortStoredStatusReadsAsNothingCollected) {
    DailyGift::CheckReset(false);
    PrefStore::Instance().SetString(LocalSettings::KEY_DAILY_GIFT_STATUS, "11");
    EXPECT_EQ(DailyGift::Status(), "0000000");
    EXPECT_TRUE(DailyGift::IsClaimable());
    EXPECT_TRUE(DailyGift::MarkCollected(0));
    EXPECT_EQ(LocalSettings::DailyGiftStatus(), "1000000");
}

TEST_F(DailyGiftTest, ClockGoingBackRestarts) {
    DailyGift::CheckReset(false);
    m_now = At(2026, 11, 30, 9);
    EXPECT_EQ(DailyGift::DayIndex(), -2);
    EXPECT_TRUE(DailyGift::IsClaimable());
    EXPECT_TRUE(DailyGift::CheckReset(false));
    EXPECT_EQ(DailyGift::DayIndex(), 0);
}

TEST_F(DailyGiftTest, CountdownToMidnight) {
    m_now = At(2026, 12, 2, 22, 15, 30);
    EXPECT_EQ(DailyGift::SecondsToMidnight(m_now), 6270);
    EXPECT_EQ(Timer::DurationToString(DailyGift::SecondsToMidnight(m_now)), "01:44:30");
}

}  // namespace
