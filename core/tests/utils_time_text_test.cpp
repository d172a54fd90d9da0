/*
 * Covers the texts made from durations, end times and numbers, the shortening of item names, and
 * the conversions between Unix time and local dates. The words in the texts come from a table that
 * the fixture loads, while results that depend on the clock or the zone are pinned by scoped
 * helpers that restore the previous state. The conversion tests run without the table, because
 * they compare numbers and dates only.
 */
#include "core/utils/time_text.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/tests/utils_support.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using varel::testing::ScopedDeviceClock;
using varel::testing::ScopedTimeZone;

class TimeTextTest : public varel::testing::GameTest {
 protected:
  // The base set-up runs first, so the word table is loaded into a fixture that is already
  // prepared.
  void SetUp() override {
    GameTest::SetUp();
    varel::testing::LoadTimeWords();
  }
};

TEST_F(TimeTextTest, ClockTexts) {
  // Hours are not wrapped into days: 360000 / 3600 = 100.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {360000, "100:00:00"}, {86399, "23:59:59"},
      {-5, "00:00:-05"},  // integer division and remainder keep the sign on the part that has it
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(Utils::SecondsToDateFormat(seconds), text) << seconds;
}

TEST_F(TimeTextTest, Durations) {
  // The argument's type selects the overload. The int32_t one gives days and hours even when both
  // are 0; the int64_t one switches to minutes below an hour, so 3599 reads as 59 minutes there.
  EXPECT_EQ(Utils::SecondsToCN(3599), "0天0小时");
  EXPECT_EQ(Utils::SecondsToCN(90000), "1天1小时");
  EXPECT_EQ(Utils::SecondsToCN(int64_t{3599}), "59分钟");
  EXPECT_EQ(Utils::SecondsToCN(int64_t{59}), "0分钟");
  EXPECT_EQ(Utils::SecondsToCN(int64_t{90000}), "1天1小时");
  EXPECT_EQ(Utils::SecondsToCN(int64_t{3600} * 24 * 400), "400天0小时");

  // Just the largest unit is shown and the rest is dropped: 200000 is two days and 27200 seconds,
  // and reads as two days.
  const std::pair<int32_t, const char*> largest[] = {
      {86400, "1天"}, {86399, "23小时"}, {3600, "1小时"}, {3599, "59分钟"}, {59, "0分钟"}, {200000, "2天"}};
  for (auto [seconds, text] : largest) EXPECT_EQ(Utils::SecondsToDayHourMin(seconds), text) << seconds;
}

TEST_F(TimeTextTest, TimeLeftUsesStrictThresholds) {
  const int64_t now = 1719829815;
  // The clock stands 400 ms into the second, yet an end one second ahead must still read as 1
  // second, so the difference is taken in whole seconds.
  ScopedDeviceClock clock(now * 1000 + 400);
  // A larger unit starts just past its threshold: 60 is still seconds, 3600 is 60 minutes and
  // 86400 is 24 hours. An end that is now or in the past gives an empty text.
  const std::pair<int64_t, const char*> cases[] = {
      {-10, ""},        {0, ""},          {1, "1秒"},         {30, "30秒"},         {60, "60秒"},
      {61, "1分钟"},    {3600, "60分钟"}, {3601, "1小时后"}, {86400, "24小时后"}, {86401, "1天后"},
      {3 * 86400 + 5, "3天后"},
  };
  for (auto [ahead, text] : cases)
    EXPECT_EQ(Utils::EndTimeStampToWord(static_cast<int32_t>(now + ahead)), text) << ahead;
}

TEST_F(TimeTextTest, ChineseNumerals) {
  // Digits are read in groups of four. 100001000 splits into 1, 0000 and 1000, and the empty group
  // leaves one zero word; 10001000 splits into 1000 and 1000, with no gap and no zero. A leading
  // ten drops its "one", as in 10 and 150000, but 110 keeps it.
  const std::pair<int32_t, const char*> cases[] = {
      {0, ""},
      {-3, ""},
      {7, "七"},
      {10, "十"},
      {11, "十一"},
      {20, "二十"},
      {21, "二十一"},
      {105, "一百零五"},
      {110, "一百一十"},
      {1005, "一千零五"},
      {1010, "一千零一十"},
      {10000, "一万"},
      {100000, "十万"},
      {100001, "十万零一"},
      {150000, "十五万"},
      {1000010, "一百万零一十"},
      {10001000, "一千万一千"},
      {100000001, "一亿零一"},
      {100001000, "一亿零一千"},
      {1000000000, "十亿"},
      {2147483647, "二十一亿四千七百四十八万三千六百四十七"},
  };
  for (auto [n, text] : cases) EXPECT_EQ(Utils::NumToCN(n), text) << n;
}

TEST_F(TimeTextTest, NumeralWordsComeFromTheTable) {
  // SetUp has loaded the words, so they must be dropped again for this case.
  TextDB::gi()->Reset();
  EXPECT_EQ(Utils::NumToCN(21), "");  // no table: every word is empty
}

TEST(TruncateItemName, CountsUtf16Units) {
  EXPECT_EQ(Utils::TruncateItemNameString("一二三四五六七八九十"), "一二三四五六七八...");
  EXPECT_EQ(Utils::TruncateItemNameString("一二三四五六七八九"), "一二三四五六七八九");
  // Ten units exceed the limit of 4, so limit - 1 = 3 units stay before the dots. The default
  // calls above fit the same rule: nine units pass whole and ten are cut to eight.
  EXPECT_EQ(Utils::TruncateItemNameString("abcdefghij", 4), "abc...");
  EXPECT_EQ(Utils::TruncateItemNameString("", 4), "");
  // Five characters outside the BMP are ten units.
  EXPECT_EQ(Utils::TruncateItemNameString("😀😀😀😀😀"), "😀😀😀😀...");
}

TEST(LocalDates, ConversionsFollowTheZoneAndRoundTrip) {
  struct Case {
    const char* zone;
    DateTime local;
    double unix;
  };
  // The first three rows are one instant seen from three zones. The winter row in Berlin is one
  // hour ahead of UTC, not two, so a fixed offset per zone would fail.
  const Case cases[] = {
      {"UTC", DateTime::FromParts(2024, 7, 1, 10, 30, 15, 250), 1719829815.25},
      {"Asia/Shanghai", DateTime::FromParts(2024, 7, 1, 18, 30, 15, 250), 1719829815.25},
      {"Europe/Berlin", DateTime::FromParts(2024, 7, 1, 12, 30, 15, 250), 1719829815.25},  // summer time
      {"Europe/Berlin", DateTime::FromParts(2024, 1, 5, 1, 5, 0), 1704413100},
      {"America/New_York", DateTime::FromParts(1969, 12, 31, 19, 0, 0), 0},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so the previous zone is back before the next case sets its own.
    ScopedTimeZone zone(c.zone);
    EXPECT_DOUBLE_EQ(Utils::ConvertDateTimeInt(c.local), c.unix) << c.zone;
    EXPECT_EQ(Utils::ConvertIntDateTime(c.unix), c.local) << c.zone;
  }
  ScopedTimeZone zone("Asia/Shanghai");
  DateTime t = Utils::ConvertIntDateTime(1719829815.2504);  // to the nearest millisecond
  EXPECT_EQ(t, DateTime::FromParts(2024, 7, 1, 18, 30, 15, 250));
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 7);
  EXPECT_EQ(t.Day(), 1);
  EXPECT_EQ(t.Hour(), 18);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 15);
  EXPECT_EQ(t.Millisecond(), 250);
}

// A server's time far outside the calendar (a huge achievement time) reads as the calendar's nearer end
// instead of overflowing the milliseconds and the ticks.
TEST(LocalDates, TimesOutsideTheCalendarReadAsItsEnds) {
  ScopedTimeZone zone("UTC");
  const DateTime first = DateTime::FromParts(1, 1, 1), last = DateTime::FromParts(9999, 12, 31, 23, 59, 59);
  // 253402300799 is the last second of year 9999, and the second after it already reads as that
  // same end; -62135596800 is the first second of year 1. NaN belongs to neither end and reads as
  // the Unix epoch.
  const struct {
    double unix;
    DateTime local;
  } cases[] = {
      {1e300, last},
      {std::numeric_limits<double>::infinity(), last},
      {static_cast<double>(std::numeric_limits<int64_t>::max()), last},
      {253402300799.0, last},
      {253402300800.0, last},
      {-62135596800.0, first},
      {-1e300, first},
      {-std::numeric_limits<double>::infinity(), first},
      {static_cast<double>(std::numeric_limits<int64_t>::min()), first},
      {std::numeric_limits<double>::quiet_NaN(), DateTime::FromParts(1970, 1, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::ConvertIntDateTime(c.unix), c.local) << c.unix;
  // The other direction is bounded too: extreme tick counts give the calendar's ends in Unix
  // seconds.
  EXPECT_DOUBLE_EQ(Utils::ConvertDateTimeInt(DateTime{std::numeric_limits<int64_t>::max()}), 253402300800.0 - 1e-7);
  EXPECT_DOUBLE_EQ(Utils::ConvertDateTimeInt(DateTime{std::numeric_limits<int64_t>::min()}), -62135596800.0);
}

TEST_F(TimeTextTest, DateTextAndClockReadings) {
  ScopedTimeZone zone("Asia/Shanghai");
  // The zone is eight hours ahead of UTC, so 10:30 UTC reads as 18:30.
  EXPECT_EQ(Utils::ConvertLong2CN(1719829815), "7月1日 18:30");
  EXPECT_EQ(Utils::ConvertLong2CN(1704413100), "1月5日 08:05");
  EXPECT_EQ(Utils::ConvertLong2CN(std::numeric_limits<int64_t>::max()), "1月1日 07:59");  // 9999's end in UTC

  ScopedDeviceClock clock(int64_t{1719829815} * 1000 + 789);
  // The seconds reading drops the 789 ms instead of rounding up to the next second.
  EXPECT_EQ(Utils::SecondsTimeStamp(), 1719829815);
  EXPECT_EQ(Utils::TimeStamp(), int64_t{1719829815789});
  EXPECT_EQ(DateTime::Now(), DateTime::FromParts(2024, 7, 1, 18, 30, 15, 789));
  // For the current local time the conversion gives the current Unix time.
  EXPECT_DOUBLE_EQ(Utils::ConvertDateTimeInt(DateTime::Now()), 1719829815.789);
}

TEST(LocalDates, RealClockAgreesWithTheSystem) {
  ScopedTimeZone zone("Europe/Berlin");
  // The system's fine clock: std::time reads a coarse one, which can lag it a few milliseconds at a second's turn.
  auto seconds = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()).time_since_epoch().count();
  };
  // Whole seconds are read on both sides of the call. `now` has a fraction and may lie anywhere
  // within the second `after`, hence the bound after + 1.
  int64_t before = seconds();
  double now = Utils::ConvertDateTimeInt(DateTime::Now());
  int64_t after = seconds();
  EXPECT_GE(now, static_cast<double>(before));
  EXPECT_LT(now, static_cast<double>(after + 1));
  EXPECT_GE(Utils::SecondsTimeStamp(), before);
}

}  // namespace
}  // namespace varel::game
