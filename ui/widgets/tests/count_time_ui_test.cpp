// The countdown label: its four styles, whole-second ticks on the unscaled clock, and the end action.
#include "ui/widgets/count_time_ui.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/text_db.h"
#include "engine/loop/time.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/count_down_text.h"

namespace varel::testing {
namespace {

using game::ui::CountTimeUI;

// Loads the four unit words, as single letters, before the label is made, because the styles that
// print units take them from the text table.
class CountTimeUITest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::TextDB::Create();
    game::TextDB::gi()->Init(nlohmann::json{{"Text",
                                             {{{"Id", 2245}, {"Text", "d"}},
                                              {{"Id", 2483}, {"Text", "h"}},
                                              {{"Id", 2484}, {"Text", "m"}},
                                              {{"Id", 2462}, {"Text", "s"}}}}});
    auto* go = engine::GameObject::Create("Count", true);
    label = go->AddComponent<engine::Text>();
    count = go->AddComponent<CountTimeUI>();
    count->countTimeText = label;
  }

  std::string shown() const { return label->text(); }

  engine::Text* label = nullptr;
  CountTimeUI* count = nullptr;
};

// Simple is the style with none of the three flags set; each other style is chosen by its own
// flag. All flags are written for each case, so nothing carries over from the one before.
TEST_F(CountTimeUITest, StylesShowTheTimeInTheirUnits) {
  enum Style { Simple, Single, Exact, Custom };
  struct Case {
    Style style;
    float seconds;
    const char* text;
  };
  // Fractions are dropped, so 59.9 shows 59. Simple is a clock up to 86399 s and whole days from
  // 86400 on. Single prints the largest unit alone, Exact the two largest. Custom shows no fewer
  // than one minute: 30 s has no full minute and still reads 01m, as does -3700 s, whose minute
  // part is -1.
  const std::vector<Case> cases = {
      {Simple, 59, "00:59"},        {Simple, 3600, "01:00:00"},   {Simple, 86399, "23:59:59"},
      {Simple, 86400, "1d"},        {Simple, 59.9f, "00:59"},     {Single, 3599, "59m"},
      {Single, 59, "59s"},          {Single, 7200, "2h"},         {Single, 172800, "2d"},
      {Exact, 3661, "1h1m"},        {Exact, 90000, "1d1h"},       {Exact, 125, "2m5s"},
      {Exact, 42, "42s"},           {Custom, 90061, "01d01h01m"}, {Custom, 30, "00d00h01m"},
      {Custom, 7320, "00d02h02m"},
      // A time already past: the parts are negative, and two digits follow the sign.
      {Simple, -5, "00:-05"},       {Exact, -61, "-1s"},          {Custom, -3700, "00d-01h01m"},
  };
  for (const Case& c : cases) {
    count->isCustomShow = c.style == Custom;
    count->isShowSingleTime = c.style == Single;
    count->isShowExactTime = c.style == Exact;
    count->SetTime(c.seconds);
    EXPECT_EQ(shown(), c.text) << "style " << c.style << ", " << c.seconds << " s";
  }
  count->frontTip = "left ";
  count->isCustomShow = count->isShowSingleTime = count->isShowExactTime = false;
  // 90000 s is a day and an hour; the simple style drops the hour, and the tip goes in front.
  count->SetTime(90000);
  EXPECT_EQ(shown(), "left 1d");
  EXPECT_EQ(count->day, 1);
}

// A server's time at an extreme reaches the label as a float: shown at the int64 range's bound, never a
// cast's undefined value (INT_MAX itself is 2^31 in a float, one past the int's top).
TEST_F(CountTimeUITest, ATimeBeyondTheRangesShowsItsBound) {
  constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  const float huge = std::numeric_limits<float>::max();
  struct Case {
    float seconds;
    const char* simple;
    const char* single;
    int day;
  } cases[] = {
      {static_cast<float>(top), "24855d", "24855d", 24855},
      {9.3e18f, "106751991167300d", "106751991167300d", top},
      {huge, "106751991167300d", "106751991167300d", top},
      {std::numeric_limits<float>::infinity(), "106751991167300d", "106751991167300d", top},
      {static_cast<float>(bottom), "-14:-08", "-8s", -24855},
      {-huge, "-30:-08", "-8s", bottom},
      {std::numeric_limits<float>::quiet_NaN(), "00:00", "0s", 0},
  };
  for (const Case& c : cases) {
    count->isShowSingleTime = false;
    count->SetTime(c.seconds);
    EXPECT_EQ(shown(), c.simple) << c.seconds;
    EXPECT_EQ(count->day, c.day) << c.seconds;
    count->isShowSingleTime = true;
    count->SetTime(c.seconds);
    EXPECT_EQ(shown(), c.single) << c.seconds;
  }
}

TEST_F(CountTimeUITest, CountsDownOneSecondPerRealSecondAndEndsOnce) {
  int ended = 0;
  std::vector<std::string> seen;
  // The action notes the label's text as it runs, which shows whether the label or the action
  // comes first at zero.
  count->StartCountTime(3, game::CallBack<>([&] {
                          ++ended;
                          seen.push_back("end at " + shown());
                        }));
  // The starting time is shown at once, before any frame.
  EXPECT_EQ(shown(), "00:03");
  // The game's clock runs at half speed: the count follows real time.
  engine::Time::timeScale(0.5f);
  for (int second = 0; second < 5; ++second) {
    driver.StepSeconds(1.0f);
    seen.push_back(shown());
  }
  // The label is already at 00:00 when the action runs, and the action runs inside the third step,
  // so its note comes before that step's own. The two further steps add no second end.
  EXPECT_EQ(seen, (std::vector<std::string>{"00:02", "00:01", "end at 00:00", "00:00", "00:00", "00:00"}));
  EXPECT_EQ(ended, 1);
  EXPECT_LE(count->countTime, 0);
}

TEST_F(CountTimeUITest, StallLosesOneSecondAndNoEndActionIsFine) {
  count->StartCountTime(10);
  // One frame of 60 s takes off a single second, so a long stall cannot eat up the count.
  driver.StepDelta(60.0f);
  EXPECT_EQ(shown(), "00:09");
  // No action is given here, so reaching zero must cope with having nothing to run.
  count->StartCountTime(1);
  driver.StepSeconds(1.1f);
  EXPECT_EQ(shown(), "00:00");
}

TEST_F(CountTimeUITest, ARestartAtZeroRunsTheEarlierActionTheNewOneLater) {
  int first = 0, second = 0;
  count->StartCountTime(30, game::CallBack<>([&] { ++first; }));
  // A count started at 0 is over at once, while the stored action is still the earlier one, so
  // that one runs. The new action is stored afterwards and waits for the next time that reaches
  // zero.
  count->StartCountTime(0, game::CallBack<>([&] { ++second; }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  count->SetTime(0);
  EXPECT_EQ(second, 1);
  // Not counting: nothing more happens.
  driver.StepSeconds(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace varel::testing

namespace varel::testing {
namespace {

using game::ui::CountTimeUI;

// Unlike the fixture above, this one loads no text table: its countdowns stay below a day and show
// as plain clocks. The expiry test loads the one word it needs.
class CountTimeUIPauseTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* go = engine::GameObject::Create("Count", true);
    label = go->AddComponent<engine::Text>();
    count = go->AddComponent<CountTimeUI>();
    count->countTimeText = label;
  }
  engine::Text* label = nullptr;
  CountTimeUI* count = nullptr;
};

TEST_F(CountTimeUIPauseTest, PausedTimeIsNotCountedAndAKeptTimeStartsLater) {
  count->StartCountTime(30);
  // Slightly over two seconds, so that the second tick has surely passed: 30 becomes 28.
  driver.StepSeconds(2.05f);
  EXPECT_EQ(label->text(), "00:28");
  count->SetCounting(false);
  driver.StepSeconds(10);
  EXPECT_EQ(label->text(), "00:28");
  count->SetCounting(true);
  driver.Step(1);  // the count goes on from where it stopped
  // After ten paused seconds the first frame takes off one second, 28 to 27, and not ten.
  EXPECT_EQ(label->text(), "00:27");

  // The time is shown at once and held until the count is started, which then goes on from the
  // time shown.
  count->SetTimeAndPause(90);
  driver.StepSeconds(3);
  EXPECT_EQ(label->text(), "01:30");
  count->StartCountShowingTime();
  driver.StepSeconds(1.05f);
  EXPECT_EQ(label->text(), "01:29");

  int ended = 0;
  // This form of SetTime also starts the count; the tip stays in front on later ticks.
  count->SetTime(1, "in ", game::CallBack<>([&] { ++ended; }));
  EXPECT_EQ(label->text(), "in 00:01");
  driver.StepSeconds(1.05f);
  EXPECT_EQ(label->text(), "in 00:00");
  EXPECT_EQ(ended, 1);
}

TEST_F(CountTimeUIPauseTest, CountDownTextShowsTheTimeLeftToItsExpiry) {
  game::TextDB::Create();
  game::TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 278}, {"Text", " days"}}}}});
  auto* text = engine::GameObject::Create("Left", true)->AddComponent<engine::Text>();
  auto* down = text->gameObject()->AddComponent<game::CountDownText>();
  down->CountDownTimeText = text;
  // An expiry of 0 lies far in the past, so the label must hold at zero and not run negative.
  down->SetCountDown(0);
  struct Case {
    int64_t left;
    const char* text;
  };
  // Exactly one day still reads as hours; one second more switches to whole days. 3661 s is 1 h, 1
  // min and 1 s, and a time already past shows as zero.
  for (const Case& c : std::vector<Case>{{86400, "24:00:00"}, {86401, "1 days"}, {3661, "01:01:01"}, {0, "00:00:00"},
                                         {-5, "00:00:00"}})
    EXPECT_EQ(down->Format(c.left), c.text) << c.left;
  driver.Step(1);  // expired long ago
  EXPECT_EQ(text->text(), "00:00:00");
}

}  // namespace
}  // namespace varel::testing
