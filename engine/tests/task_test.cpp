#include "engine/loop/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

using TaskTest = varel::testing::EngineTest;

struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

Task<void> TwoSteps(Trace* t) {
  t->push_back("before");
  co_await Yield{};
  t->push_back("after " + std::to_string(Time::frameCount()));
}

TEST_F(TaskTest, RunsSynchronouslyUntilItsFirstSuspension) {
  Trace t;
  Task<void> task = TwoSteps(&t);
  EXPECT_EQ(t, (Trace{"before"}));
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_THROW(task.Result(), TaskStateError);
  driver.Step();
  EXPECT_EQ(t, (Trace{"before", "after 1"}));
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsFaulted());

  // Dropped while waiting: it runs on by itself.
  Trace dropped;
  { auto gone = TwoSteps(&dropped); }
  driver.Step();
  EXPECT_EQ(dropped, (Trace{"before", "after 2"}));
}

Task<int> Doubled(int v, bool fail) {
  co_await Delay(0.1f);
  if (fail) throw std::out_of_range("no double for " + std::to_string(v));
  co_return v * 2;
}

Task<int> PlusOne(int v, bool fail) {
  int d = co_await Doubled(v, fail);
  co_return d + 1;
}

Task<std::string> Recovers(int v) {
  try {
    co_await PlusOne(v, true);
  } catch (const std::out_of_range& e) {
    co_return std::string("caught: ") + e.what();
  }
  co_return "not thrown";
}

TEST_F(TaskTest, ResultsAndExceptionsTravelUpAChain) {
  Task<int> ok = PlusOne(20, false);
  Task<int> bad = PlusOne(3, true);
  Task<std::string> recovered = Recovers(4);
  driver.Step();
  ASSERT_TRUE(ok.IsCompleted());
  EXPECT_EQ(ok.Result(), 41);
  EXPECT_TRUE(bad.IsFaulted());
  EXPECT_THROW(bad.Result(), std::out_of_range) << "rethrown with its own type";
  EXPECT_EQ(recovered.Result(), "caught: no double for 4");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "observed exceptions are not logged";
}

TEST_F(TaskTest, WhenAllWaitsForEveryTask) {
  std::vector<Task<int>> values;
  values.push_back(Doubled(1, false));
  values.push_back([]() -> Task<int> { co_return 5; }());
  values.push_back([]() -> Task<int> {
    co_await Delay(0.3f);
    co_return 7;
  }());
  Task<std::vector<int>> all = WhenAll(std::move(values));
  driver.Step(2);
  EXPECT_FALSE(all.IsCompleted());
  driver.Step();
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_EQ(all.Result(), (std::vector<int>{2, 5, 7})) << "in list order";

  // The first failure in list order is rethrown, once the slower task has finished too.
  bool slowDone = false;
  std::vector<Task<void>> voids;
  voids.push_back([](bool* done) -> Task<void> {
    co_await Delay(0.5f);
    *done = true;
  }(&slowDone));
  voids.push_back([]() -> Task<void> {
    co_await Yield{};
    throw std::runtime_error("first");
  }());
  voids.push_back([]() -> Task<void> {
    throw std::runtime_error("second");
    co_return;  // makes it a coroutine: the exception belongs to the task
  }());
  Task<void> both = WhenAll(std::move(voids));
  driver.Step(4);
  EXPECT_FALSE(both.IsCompleted());
  driver.Step();
  ASSERT_TRUE(both.IsFaulted());
  EXPECT_TRUE(slowDone);
  try {
    both.Result();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
}

TEST_F(TaskTest, DelaysCompleteAtTheFirstCheckOnceDue) {
  struct Case {
    float seconds;
    bool unscaled;
    float timeScale;
    int frames;  // at 0.1 s a frame
  };
  const Case cases[] = {
      {0, false, 1, 1},       {-1, false, 1, 1},     {0.25f, false, 1, 3}, {0.3f, false, 1, 3},
      {0.2f, false, 0.5f, 4}, {0.2f, true, 0.5f, 2}, {0, false, 0, 1},
  };
  for (const Case& c : cases) {
    Time::timeScale(c.timeScale);
    Task<void> d = c.unscaled ? DelayUnscaled(c.seconds) : Delay(c.seconds);
    EXPECT_FALSE(d.IsCompleted()) << c.seconds << ": never completes synchronously";
    int frames = 0;
    while (!d.IsCompleted() && frames < 100) {
      driver.Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.seconds << (c.unscaled ? " unscaled" : "") << " at scale "
                                << c.timeScale;
    ResetEngine();  // before this round's locals go
  }

  Time::timeScale(0);
  Task<void> frozen = Delay(0.1f);
  driver.Step(50);
  EXPECT_FALSE(frozen.IsCompleted()) << "scaled delays stop at time scale 0";
}

TEST_F(TaskTest, CompletionSourceSetOnTheMainThreadResumesAtOnce) {
  TaskCompletionSource<int> source;
  Trace t;
  Task<void> waiter = [](TaskCompletionSource<int> s, Trace* t) -> Task<void> {
    int v = co_await s.task();
    t->push_back("got " + std::to_string(v));
  }(source, &t);
  EXPECT_TRUE(t.empty());
  source.SetResult(3);
  EXPECT_EQ(t, (Trace{"got 3"}));
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_EQ(source.task().Result(), 3) << "a later task of a completed source is completed";

  EXPECT_FALSE(source.TrySetResult(4));
  EXPECT_THROW(source.SetResult(4), TaskStateError);
  EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("late"))), TaskStateError);
}

TEST_F(TaskTest, CompletionFromAnotherThreadResumesInTheNextRoutinesPhase) {
  TaskCompletionSource<int> value;
  TaskCompletionSource<void> failure;
  Task<int> plusOne = [](TaskCompletionSource<int> s) -> Task<int> {
    co_return co_await s.task() + 1;
  }(value);
  Task<void> failed = failure.task();
  std::thread worker([value, failure]() mutable {
    value.SetResult(41);
    failure.SetException(std::make_exception_ptr(std::runtime_error("from the worker")));
  });
  worker.join();
  EXPECT_TRUE(value.IsCompleted());
  EXPECT_FALSE(plusOne.IsCompleted()) << "not resumed on the worker";
  EXPECT_FALSE(failed.IsCompleted());
  driver.Step();
  ASSERT_TRUE(plusOne.IsCompleted());
  EXPECT_EQ(plusOne.Result(), 42);
  EXPECT_THROW(failed.Result(), std::runtime_error);
}

TEST_F(TaskTest, DetachedTaskFailureIsLogged) {
  bool ran = false;
  StartDetached([](bool* ran) -> Task<void> {
    co_await Yield{};
    *ran = true;
    throw std::runtime_error("detached failure");
  }(&ran));
  EXPECT_FALSE(ran);
  driver.Step();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "detached failure"));

  // One nobody awaited is logged when let go, too.
  log.Clear();
  {
    auto dropped = []() -> Task<void> {
      throw std::runtime_error("dropped failure");
      co_return;
    }();
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "dropped failure"));
}

TEST_F(TaskTest, AwaitsAnAsyncOperation) {
  auto op = std::make_shared<AsyncOperation>();
  Trace t;
  Task<void> task = [](std::shared_ptr<AsyncOperation> op, Trace* t) -> Task<void> {
    co_await op;
    t->push_back("done " + std::to_string(Time::frameCount()));
    co_await op;
    t->push_back("again " + std::to_string(Time::frameCount()));
  }(op, &t);
  driver.Step(2);
  op->Complete();
  EXPECT_TRUE(t.empty());
  driver.Step();
  EXPECT_EQ(t, (Trace{"done 3", "again 3"}));
}

TEST_F(TaskTest, SecondAwaiterAndEmptyTasksAreErrors) {
  TaskCompletionSource<void> source;
  Task<void> shared = source.task();
  Task<void> first = [](Task<void>* s) -> Task<void> { co_await *s; }(&shared);
  Task<void> second = [](Task<void>* s) -> Task<void> { co_await *s; }(&shared);
  EXPECT_THROW(second.Result(), TaskStateError);
  source.SetResult();
  EXPECT_TRUE(first.IsCompleted());
  EXPECT_FALSE(first.IsFaulted());

  Task<int> empty;
  EXPECT_FALSE(empty.valid());
  EXPECT_THROW(empty.Result(), TaskStateError);
}

TEST_F(TaskTest, EngineResetDestroysPendingTasks) {
  bool destroyed = false;
  TaskCompletionSource<int> source;
  Task<int> held = [](bool* destroyed, TaskCompletionSource<int> s) -> Task<int> {
    Guard g{destroyed};
    co_return co_await s.task();
  }(&destroyed, source);
  StartDetached([](bool* destroyed) -> Task<void> {
    Guard g{destroyed};
    co_await Delay(100);
  }(&destroyed));
  ResetEngine();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(held.valid()) << "a held task of a destroyed frame reads empty";
  source.SetResult(1);  // its old waiter is gone: nothing to resume
  driver.Step();
}

}  // namespace
}  // namespace engine
