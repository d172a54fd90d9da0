/*
 * Runs TimerManager through hand-stepped frames of 0.1 s and checks which callbacks run, in what
 * order and how often. Within a frame the fixed steps come first, then the frame pass with the
 * plain timers followed by the interval timers, and a late pass follows the plain timers' update.
 * Passes count towards a timer's executeSum whether or not it has an action for them, which
 * explains most of the expected numbers. Further tests remove timers, change the time scale or
 * throw while a pass is under way.
 */
#include "core/timer_manager.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class TimerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    manager = TimerManager::Create(true).get();
    // Init also puts the engine's time scale back to 1, so a test starts at normal speed.
    manager->Init();
    // No fixed steps unless a test asks for them: they count executions too, ahead of the frame pass.
    engine::Time::fixedDeltaTime(100.0f);
  }

  TimerManager* manager = nullptr;
};

struct Counter {
  int calls = 0;
  // The callback holds a pointer to this counter, so the counter has to outlive every step in
  // which the timer can still run.
  CallBack<> Bump() {
    return CallBack<>([this] { ++calls; });
  }
};

// One case: a timer made by `make`, stepped `frames` frames with the given fixed step.
struct CountCase {
  const char* name;
  float fixedStep;
  int frames;
  // Sets executeSum after creation, because the factory functions leave it at -1, which means
  // endless.
  std::function<std::shared_ptr<BaseTimer>(TimerManager&, Counter& action, Counter& done)> make;
  int actions;
  int completions;
  int count;  // curExectueCount afterwards
};

TEST_F(TimerTest, ExecutionCountsAndCompletion) {
  // Longer than the longest run of 30 frames, or 3 s, so no fixed step falls into these cases.
  const float noFixed = 100.0f;
  const std::vector<CountCase> cases = {
      {"executeSum 0 is complete from the start", 0.02f, 3,
       [](TimerManager& m, Counter& a, Counter& d) {
         // The arguments are the update, fixed and late actions, then the completion. With a sum
         // of 0 the timer counts as complete before its first pass, so even the completion is not
         // called.
         auto t = m.CreateTimer(a.Bump(), a.Bump(), a.Bump(), d.Bump());
         t->executeSum = 0;
         return t;
       },
       0, 0, 0},
      {"executeSum -1 never completes and never counts", noFixed, 4,
       [](TimerManager& m, Counter& a, Counter& d) { return m.CreateTimer(a.Bump(), {}, {}, d.Bump()); }, 4, 0, 0},
      {"update only, 3 passes: per-frame and late passes both count", noFixed, 5,
       [](TimerManager& m, Counter& a, Counter& d) {
         auto t = m.CreateTimer(a.Bump(), {}, {}, d.Bump());
         // Frame 1 counts its update and its late pass, and the update of frame 2 makes 3. The
         // action therefore runs twice, and the empty late pass uses up one count.
         t->executeSum = 3;
         return t;
       },
       2, 1, 3},
      {"update only, 3 passes: fixed steps count too, all in the first frame", 0.02f, 5,
       [](TimerManager& m, Counter& a, Counter& d) {
         auto t = m.CreateTimer(a.Bump(), {}, {}, d.Bump());
         // A 0.1 s frame holds several fixed steps of 0.02 s. The first three use up the sum
         // before the update pass is reached, so the action never runs but the completion does.
         t->executeSum = 3;
         return t;
       },
       0, 1, 3},
      {"interval at once with executeSum 1 runs once in its first pass", noFixed, 30,
       [](TimerManager& m, Counter& a, Counter& d) {
         auto t = m.CreateIntervalTimer(0.5f, a.Bump(), d.Bump(), true);
         // The at-once call already reaches the sum, so the remaining 29 frames bring no further
         // call.
         t->executeSum = 1;
         return t;
       },
       1, 1, 1},
      {"interval 0 runs every frame", noFixed, 5,
       [](TimerManager& m, Counter& a, Counter&) { return m.CreateIntervalTimer(0, a.Bump()); }, 5, 0, 0},
      {"negative interval runs every frame", noFixed, 5,
       [](TimerManager& m, Counter& a, Counter&) { return m.CreateIntervalTimer(-1, a.Bump()); }, 5, 0, 0},
      {"interval 0 at once runs twice in the first frame", noFixed, 3,
       [](TimerManager& m, Counter& a, Counter&) { return m.CreateIntervalTimer(0, a.Bump(), {}, true); }, 4, 0, 0},
      {"interval 0 with executeSum 4 at once completes in the second frame", noFixed, 6,
       [](TimerManager& m, Counter& a, Counter& d) {
         auto t = m.CreateIntervalTimer(0, a.Bump(), d.Bump(), true);
         // Left endless, six frames would give seven calls: two in the first and one in each later
         // frame. The sum stops the timer at four.
         t->executeSum = 4;
         return t;
       },
       4, 1, 4},
      {"a stopped timer is skipped", 0.02f, 5,
       [](TimerManager& m, Counter& a, Counter& d) {
         auto t = m.CreateTimer(a.Bump(), a.Bump(), a.Bump(), d.Bump());
         // A stopped timer neither runs nor counts, so its sum of 1 is never reached.
         t->isStart = false;
         t->executeSum = 1;
         return t;
       },
       0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The timers of the previous case still point at that case's counters, which are gone by now.
    // They must be dropped before the next step.
    manager->RemoveAll();
    engine::Time::fixedDeltaTime(c.fixedStep);
    Counter action, done;
    auto timer = c.make(*manager, action, done);
    driver.Step(c.frames);
    EXPECT_EQ(action.calls, c.actions);
    EXPECT_EQ(done.calls, c.completions);
    EXPECT_EQ(timer->curExectueCount(), c.count);
  }
}

TEST_F(TimerTest, EachPassRunsItsOwnAction) {
  std::vector<std::string> calls;
  engine::Time::fixedDeltaTime(0.05f);  // two fixed steps per 0.1 s frame
  manager->CreateTimer(CallBack<>([&] { calls.push_back("update"); }),
                       CallBack<>([&] { calls.push_back("fixed"); }),
                       CallBack<>([&] { calls.push_back("late"); }));
  driver.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "fixed", "update", "late"}));
}

// Scaled times of an interval timer's calls.
std::vector<float> CallTimes(TimerManager& m, float interval, engine::ManualDriver& driver, int frames) {
  // Shared with the callback because the timer stays in the manager after this function returns; a
  // local vector captured by reference would be dead by then.
  auto times = std::make_shared<std::vector<float>>();
  m.CreateIntervalTimer(interval, CallBack<>([times] { times->push_back(engine::Time::time()); }));
  driver.Step(frames);
  return *times;
}

TEST_F(TimerTest, NextIntervalBeginsInThePassAfterACall) {
  // 10 frames a second: the first pass (t = 0.1) starts the interval, each call's next pass starts the next.
  auto times = CallTimes(*manager, 1.0f, driver, 45);
  // The interval starts at 0.1 and calls at 1.1, the next starts at 1.2 and calls at 2.2, and so
  // on. In 4.5 s that gives calls near 1.1, 2.2, 3.3 and 4.4.
  ASSERT_EQ(times.size(), 4u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 1.1f * (i + 1), 1e-4) << i;
}

TEST_F(TimerTest, TimeScaleSpeedsAndStopsIntervals) {
  manager->TimeScale(1.3f);
  auto fast = CallTimes(*manager, 1.0f, driver, 100);  // 10 real seconds
  manager->RemoveAll();
  manager->TimeScale(1.0f);
  auto normal = CallTimes(*manager, 1.0f, driver, 100);
  // A call every 9 frames instead of 11.
  EXPECT_EQ(fast.size(), 11u);
  // At normal speed one starting frame and ten frames of 0.1 make 11 frames a call, so 100 frames
  // give 9. At 1.3 a frame adds 0.13, eight of them pass 1.0, and with the starting frame that is
  // 9 frames a call and 11 calls.
  EXPECT_EQ(normal.size(), 9u);
  EXPECT_GT(double(fast.size()) / double(normal.size()), 1.2);
}

TEST_F(TimerTest, TimeScaleZeroStopsIntervalsAndFixedStepsOnly) {
  engine::Time::fixedDeltaTime(0.02f);
  // Scaled time now stands still, so no interval can elapse and no fixed step falls due. Frame and
  // late passes go by frames, not by time, and carry on.
  manager->TimeScale(0);
  Counter interval, atOnce, update, fixed, late;
  manager->CreateIntervalTimer(0.5f, interval.Bump());
  manager->CreateIntervalTimer(0.5f, atOnce.Bump(), {}, true);
  manager->CreateTimer(update.Bump(), fixed.Bump(), late.Bump());
  driver.Step(30);
  EXPECT_EQ(interval.calls, 0);
  EXPECT_EQ(atOnce.calls, 1) << "the at-once call still happens";
  EXPECT_EQ(update.calls, 30);
  EXPECT_EQ(late.calls, 30);
  EXPECT_EQ(fixed.calls, 0);
}

TEST_F(TimerTest, TimeScaleChangesTheEngineToo) {
  manager->TimeScale(1.3f);
  EXPECT_FLOAT_EQ(manager->TimeScale(), 1.3f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);

  // Set behind the manager's back: the manager keeps reporting its own last value.
  engine::Time::timeScale(2.0f);
  // The setter writes through to the engine, but the getter returns the manager's own stored
  // value.
  EXPECT_FLOAT_EQ(manager->TimeScale(), 1.3f);
  manager->Init();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(TimerTest, StoppedTimerMeasuresFromTheFirstPassAfterStart) {
  // The typical one-shot delay: no action, a completion, started later.
  Counter done;
  // Passes count without an action too, so an empty callback does not keep the completion from
  // coming.
  auto delay = manager->CreateIntervalTimer(1.0f, {}, done.Bump());
  delay->isStart = false;
  delay->executeSum = 1;
  driver.Step(20);
  // A time of -1 means that no interval has begun. The 20 frames spent stopped leave it untouched
  // and do not shorten the delay.
  EXPECT_FLOAT_EQ(delay->time, -1);
  delay->isStart = true;
  driver.Step();  // t = 2.1 starts the interval
  EXPECT_NEAR(delay->time, 2.1f, 1e-4);
  driver.Step(9);
  // Nine frames after 2.1 the clock reads 3.0, only 0.9 into the interval.
  EXPECT_EQ(done.calls, 0);
  driver.Step();  // t = 3.1
  EXPECT_EQ(done.calls, 1);
  driver.Step(30);
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(delay->isCompleted());
  EXPECT_EQ(manager->intervalTimerList().size(), 1u) << "a completed timer stays until removed";
}

TEST_F(TimerTest, RemovalDuringAPassSkipsNoOtherTimer) {
  std::vector<std::string> calls;
  // Declared ahead because the closures capture them by reference. The values are needed only when
  // the closures run, and by then all of them are assigned.
  std::shared_ptr<Timer> a, b, c, d;
  Counter aDone;
  a = manager->CreateTimer(CallBack<>([&] {
                             calls.push_back("a");
                             manager->RemoveTimer(a);  // removes itself
                           }),
                           {}, {}, aDone.Bump());
  // A finite sum lets the test see that the call in which a removes itself is still counted and
  // brings its completion.
  a->executeSum = 1;
  b = manager->CreateTimer(CallBack<>([&] {
    calls.push_back("b");
    manager->RemoveTimer(d);  // a later one: not run in this pass
  }));
  c = manager->CreateTimer(CallBack<>([&] {
    calls.push_back("c");
    manager->RemoveTimer(b);  // an earlier one: nobody behind it misses a turn
  }));
  d = manager->CreateTimer(CallBack<>([&] { calls.push_back("d"); }));
  auto e = manager->CreateTimer(CallBack<>([&] { calls.push_back("e"); }));

  driver.Step();
  // Unlike a Messenger dispatch, the walk keeps its place: a removes itself and b still runs, b
  // takes out d ahead of its turn, and c removes b behind it without e being missed.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "e"}));
  EXPECT_EQ(aDone.calls, 1) << "a timer removing itself is still counted for that call";
  EXPECT_EQ(manager->timerList(), (std::vector<std::shared_ptr<Timer>>{c, e}));

  calls.clear();
  driver.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "e"}));
}

TEST_F(TimerTest, IntervalTimerRemovingItselfAtOnceIsNotRunAgain) {
  Counter calls, behind;
  std::shared_ptr<IntervalTimer> self;
  // An at-once timer with interval 0 normally runs twice in its first frame. Removal in the first
  // call must suppress the second.
  self = manager->CreateIntervalTimer(0, CallBack<>([&] {
                                        ++calls.calls;
                                        manager->RemoveTimer(self);
                                      }),
                                      {}, true);
  manager->CreateIntervalTimer(0, behind.Bump());
  driver.Step(3);
  EXPECT_EQ(calls.calls, 1);
  EXPECT_EQ(behind.calls, 3);
  EXPECT_EQ(manager->intervalTimerList().size(), 1u);
}

TEST_F(TimerTest, RemoveAllDuringAPassStopsTheRestAndKeepsNewTimers) {
  std::vector<std::string> calls;
  manager->CreateTimer(CallBack<>([&] {
    calls.push_back("first");
    // The order matters: RemoveAll first clears both lists, so the timer made on the next line
    // survives it. The interval timers, whose turn comes later in the same frame, are already
    // gone.
    manager->RemoveAll();
    manager->CreateTimer(CallBack<>([&] { calls.push_back("new"); }));
  }));
  manager->CreateTimer(CallBack<>([&] { calls.push_back("second"); }));
  Counter interval;
  manager->CreateIntervalTimer(0, interval.Bump());
  driver.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "new"})) << "a timer made in a pass runs in that pass";
  EXPECT_EQ(interval.calls, 0);
  EXPECT_EQ(manager->timerList().size(), 1u);
  EXPECT_TRUE(manager->intervalTimerList().empty());
}

TEST_F(TimerTest, RemovingNullOrUnknownTimersDoesNothing) {
  auto t = manager->CreateTimer();
  auto i = manager->CreateIntervalTimer(1);
  manager->RemoveTimer(nullptr);
  manager->RemoveTimer(std::make_shared<Timer>());
  manager->RemoveTimer(std::make_shared<IntervalTimer>());
  EXPECT_EQ(manager->timerList().size(), 1u);
  EXPECT_EQ(manager->intervalTimerList().size(), 1u);
  manager->RemoveTimer(i);
  // The second removal finds nothing and must not touch the other list, where t remains.
  manager->RemoveTimer(i);
  EXPECT_TRUE(manager->intervalTimerList().empty());
  EXPECT_EQ(manager->timerList().size(), 1u);
}

TEST_F(TimerTest, ThrowingActionEndsThePassUncounted) {
  std::vector<std::string> calls;
  // Captured by reference, so the test can switch the failure off between two steps.
  bool fail = true;
  auto bad = manager->CreateTimer(CallBack<>([&] {
    calls.push_back("bad");
    if (fail) throw std::runtime_error("timer action failed");
  }));
  manager->CreateTimer(CallBack<>([&] { calls.push_back("behind"); }));
  manager->CreateIntervalTimer(0, CallBack<>([&] { calls.push_back("interval"); }));
  // A finite sum is needed here because an endless timer's count stays at 0 and would hide what
  // was counted.
  bad->executeSum = 5;

  driver.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"bad"}) << "the timers behind it and the interval timers miss the pass";
  EXPECT_EQ(bad->curExectueCount(), 1) << "uncounted for the failed call; the late pass still counts";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "timer action failed"));

  fail = false;
  calls.clear();
  driver.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"bad", "behind", "interval"}));
  // The failing frame counted only its late pass, giving 1. The next frame adds its update and
  // late passes, giving 3.
  EXPECT_EQ(bad->curExectueCount(), 3);
}

TEST_F(TimerTest, CountSetterKeepsEndlessTimersAtZero) {
  BaseTimer endless;
  // A new timer has executeSum -1, so the setter ignores the 7. With a sum of 10 the same value is
  // stored, and 7 of 10 is not yet complete.
  endless.curExectueCount(7);
  EXPECT_EQ(endless.curExectueCount(), 0);
  BaseTimer finite;
  finite.executeSum = 10;
  finite.curExectueCount(7);
  EXPECT_EQ(finite.curExectueCount(), 7);
  EXPECT_FALSE(finite.isCompleted());
}

TEST_F(TimerTest, CreateMakesTheNamedSingleton) {
  EXPECT_EQ(TimerManager::gi().get(), manager);
  // SetUp created the manager without passing a name, so the object's name comes from the class.
  EXPECT_EQ(manager->gameObject()->name(), "TimerManager");
}

}  // namespace
}  // namespace varel::game
