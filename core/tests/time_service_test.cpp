/*
 * Tests the server clock and a stopwatch component by stepping the engine's time by hand. The
 * service takes a server time once and then advances it with unscaled engine time, while the
 * device clock only enters the difference measured at that moment. The stopwatch, in contrast,
 * follows scaled time and starts over when it is enabled again. Device clock and time zone are
 * replaced for a scope where a result depends on them.
 */
#include "core/time_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/tests/utils_support.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using varel::testing::ScopedDeviceClock;
using varel::testing::ScopedTimeZone;

class TimeServiceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TimeService::Create();
  }
  TimeService& service() { return *TimeService::gi(); }
};

TEST_F(TimeServiceTest, BeforeAnyReadyMessageItCountsFromAppStart) {
  driver.StepDelta(5.5f);
  // Without a server time the count is the 5.5 seconds since the start, cut to 5.
  EXPECT_EQ(service().GetTime_UnixLong(), 5);
  EXPECT_EQ(service().GetTimeDifference(), 0);
}

TEST_F(TimeServiceTest, ServerTimeAdvancesWithRealTimeCutToWholeSeconds) {
  const int64_t T = 1719829815;
  // The device clock is set in milliseconds, the server time in seconds.
  ScopedDeviceClock clock(T * 1000);
  // Time that passes before the server time arrives must not be counted; otherwise the next
  // reading would be 100 too high.
  driver.StepDelta(100.0f);
  service().SetServerTime(T);
  EXPECT_EQ(service().GetTime_UnixLong(), T);
  driver.StepDelta(61.9f);
  EXPECT_EQ(service().GetTime_UnixLong(), T + 61);

  // The game's time scale does not stop it.
  engine::Time::timeScale(0);
  driver.StepDelta(10.0f);
  // 61.9 and 10 make 71.9, cut to 71. The fraction lost in the earlier reading is not lost from
  // the clock.
  EXPECT_EQ(service().GetTime_UnixLong(), T + 71);

  // A later ready message replaces the reading.
  service().SetServerTime(T + 1000);
  driver.StepDelta(2.0f);
  EXPECT_EQ(service().GetTime_UnixLong(), T + 1002);
}

TEST_F(TimeServiceTest, DifferenceIsTakenAtTheReadyMessageOnly) {
  const int64_t T = 1719829815;
  ScopedDeviceClock clock((T + 300) * 1000 + 700);  // the device runs 300.7 s ahead
  service().SetServerTime(T);
  // Device minus server is 300.7, cut to whole seconds.
  EXPECT_EQ(service().GetTimeDifference(), 300);
  clock.Set((T + 5000) * 1000);
  driver.StepDelta(1.0f);
  EXPECT_EQ(service().GetTimeDifference(), 300);
  EXPECT_EQ(service().GetTime_UnixLong(), T + 1);  // the device clock does not enter the server time
  service().SetServerTime(T + 4990);
  // The new difference is taken against the device clock as set above: T + 5000 less T + 4990.
  EXPECT_EQ(service().GetTimeDifference(), 10);
}

TEST_F(TimeServiceTest, ATimeOutOfRangeIsRefusedAndTheClockGoesOn) {
  const int64_t T = 1719829815;
  ScopedDeviceClock clock((T + 300) * 1000);
  service().SetServerTime(T);
  // Two values below zero and two past the limit, with those next to each edge among them.
  for (int64_t bad : {std::numeric_limits<int64_t>::min(), int64_t{-1}, TimeService::kLatestTime + 1,
                      std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(bad);
    // Hides the fixture's log so that each round has to produce its own error.
    engine::LogCapture log;
    service().SetServerTime(bad);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "out of range")) << "refused, and said so";
    driver.StepDelta(1.0f);
    EXPECT_EQ(service().GetTimeDifference(), 300);
    (void)service().GetTime_DateTime();
  }
  // Four refused values with one second stepped in each round: the clock kept running from the
  // last accepted time.
  EXPECT_EQ(service().GetTime_UnixLong(), T + 4);
  // The last second taken still makes a date.
  service().SetServerTime(TimeService::kLatestTime);
  EXPECT_EQ(service().GetTime_UnixLong(), TimeService::kLatestTime);
  EXPECT_GE(service().GetTime_DateTime().Year(), 9999);
}

TEST_F(TimeServiceTest, DateTimeIsTheServerTimeInLocalTime) {
  ScopedTimeZone zone("Asia/Shanghai");
  service().SetServerTime(1719829815);
  driver.StepDelta(2.0f);
  // 1719829815 is 10:30:15 UTC on 1 July 2024. Eight hours of zone offset and the two stepped
  // seconds give 18:30:17.
  EXPECT_EQ(service().GetTime_DateTime(), DateTime::FromParts(2024, 7, 1, 18, 30, 17));
}

using TimeRecordTest = varel::testing::GameTest;

TEST_F(TimeRecordTest, CountsScaledTimeWhileEnabled) {
  auto* go = engine::GameObject::Create("Watch");
  auto* record = go->AddComponent<TimeRecord>();
  EXPECT_EQ(record->timeTxt, "0");
  driver.Step(3);
  EXPECT_NEAR(record->time, 0.3f, 1e-5f);
  // A running watch shows three decimals, while its idle text is a bare "0".
  EXPECT_EQ(record->timeTxt, "0.300");

  engine::Time::timeScale(0);
  driver.Step(5);
  EXPECT_NEAR(record->time, 0.3f, 1e-5f);  // stopped with the game's time
  engine::Time::timeScale(1);

  // Disabling clears both the number and the text, so the next activation does not continue from
  // 0.3.
  go->SetActive(false);
  EXPECT_EQ(record->time, 0.0f);
  EXPECT_EQ(record->timeTxt, "0");
  go->SetActive(true);
  driver.Step(2);
  EXPECT_NEAR(record->time, 0.2f, 1e-5f);  // restarted from 0
  EXPECT_EQ(record->timeTxt, "0.200");
}

TEST_F(TimeRecordTest, RemovesItselfWhenNotRecording) {
  auto* go = engine::GameObject::Create("Watch");
  // Kept inactive until isRecord is set, so the component already finds it false when it first
  // becomes active.
  go->SetActive(false);
  auto* record = go->AddComponent<TimeRecord>();
  record->isRecord = false;
  go->SetActive(true);
  driver.Step(2);
  EXPECT_EQ(go->GetComponent<TimeRecord>(), nullptr);
}

}  // namespace
}  // namespace varel::game
