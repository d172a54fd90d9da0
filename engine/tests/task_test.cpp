/*
 * Checks tasks: coroutines that start at once, suspend on delays, other tasks or completion
 * sources, and are resumed on the main thread in the Routines phase. A test starts a task, looks
 * at its state before any frame has run, then moves time on with driver.Step and looks again.
 * Results and exceptions are read through Result or by awaiting, and failures that nobody reads
 * must end up in the log. Completion sources are passed by value, and their copies share one
 * state. Expected times rest on 0.1 s a frame.
 */
#include "engine/loop/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/hooks.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

using TaskTest = varel::testing::EngineTest;

// Reports the destruction of the coroutine frame it lives in, so the flag must outlive that frame.
struct TaskGuard {
  bool* destroyed;
  ~TaskGuard() { *destroyed = true; }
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
  // Asking for a result too early is an error and does not block, since the main thread has to go
  // on running frames.
  EXPECT_THROW(task.Result(), TaskStateError);
  driver.Step();
  EXPECT_EQ(t, (Trace{"before", "after 1"}));
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsFaulted());

  // Dropped while waiting: it runs on by itself.
  Trace dropped;
  { auto gone = TwoSteps(&dropped); }
  driver.Step();
  // One frame had already run above, so this second step is frame 2.
  EXPECT_EQ(dropped, (Trace{"before", "after 2"}));
}

// The delay makes it suspend first, so a failure travels through awaiting callers and not out of
// the call itself.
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
    // The exception has passed through PlusOne, which does not catch it, before it arrives here.
    co_return std::string("caught: ") + e.what();
  }
  co_return "not thrown";
}

TEST_F(TaskTest, ResultsAndExceptionsTravelUpAChain) {
  Task<int> ok = PlusOne(20, false);
  Task<int> bad = PlusOne(3, true);
  Task<std::string> recovered = Recovers(4);
  // One frame is enough for the whole chain: the 0.1 s delay ends and the callers finish in the
  // same step. 20 is doubled to 40 and becomes 41.
  driver.Step();
  ASSERT_TRUE(ok.IsCompleted());
  EXPECT_EQ(ok.Result(), 41);
  EXPECT_TRUE(bad.IsFaulted());
  EXPECT_THROW(bad.Result(), std::out_of_range) << "rethrown with its own type";
  EXPECT_EQ(recovered.Result(), "caught: no double for 4");
  // Counted after both failures were seen, one by Result and one by the catch in Recovers.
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
  // The 5 is there at once and the 2 after frame 1, but the 7 needs 0.3 s, so two frames are not
  // enough and the third is.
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
    // Fails right at the call, before the one ahead of it in the list, yet that earlier entry's
    // exception is the one reported.
    throw std::runtime_error("second");
    co_return;  // makes it a coroutine: the exception belongs to the task
  }());
  Task<void> both = WhenAll(std::move(voids));
  // Both failures are known by now, but the 0.5 s task needs a fifth frame and WhenAll waits for
  // it.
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
  // 0.25 s takes 3 frames, as 0.2 s is too little. At scale 0.5 a frame adds 0.05 s, so 0.2 s
  // takes 4 frames scaled and 2 unscaled. Zero or negative delays are due at once but still take
  // one frame, even at scale 0.
  const Case cases[] = {
      {0, false, 1, 1},       {-1, false, 1, 1},     {0.25f, false, 1, 3}, {0.3f, false, 1, 3},
      {0.2f, false, 0.5f, 4}, {0.2f, true, 0.5f, 2}, {0, false, 0, 1},
  };
  for (const Case& c : cases) {
    Time::timeScale(c.timeScale);
    Task<void> d = c.unscaled ? DelayUnscaled(c.seconds) : Delay(c.seconds);
    EXPECT_FALSE(d.IsCompleted()) << c.seconds << ": never completes synchronously";
    int frames = 0;
    // The limit turns a delay that does not end into a failed comparison and not an endless loop.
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

TEST_F(TaskTest, CompletionSourceSetOnTheMainThreadResumesInTheRoutinesPhase) {
  TaskCompletionSource<int> source;
  Trace t;
  // The source comes in by value; the copy refers to the same state, so setting the test's own
  // source wakes this waiter.
  Task<void> waiter = [](TaskCompletionSource<int> s, Trace* t) -> Task<void> {
    int v = co_await s.task();
    t->push_back("got " + std::to_string(v));
  }(source, &t);
  EXPECT_TRUE(t.empty());
  source.SetResult(3);
  EXPECT_TRUE(t.empty()) << "not resumed inside SetResult";
  driver.Step();
  EXPECT_EQ(t, (Trace{"got 3"}));
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_EQ(source.task().Result(), 3) << "a later task of a completed source is completed";

  // On a source already set, the Try form reports false where the plain form throws.
  EXPECT_FALSE(source.TrySetResult(4));
  EXPECT_THROW(source.SetResult(4), TaskStateError);
  EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("late"))), TaskStateError);
}

using varel::testing::Hooks;

TEST_F(TaskTest, CompletionsFromHooksResumeAfterTheCallerReturned) {
  // From a per-frame hook: in that frame's Routines phase; from a late hook, that phase is over: the next.
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late hook" : "frame hook");
    Trace t;
    TaskCompletionSource<void> source;
    auto* hooks = GameObject::Create("completer")->AddComponent<Hooks>();
    std::function<void()> complete = [&t, &source, hooks] {
      // Acts in frame 2 only, since a second SetResult on the same source would throw.
      if (Time::frameCount() != 2) return;
      source.SetResult();
      // Runs after SetResult. Had the waiter been resumed inside that call, it would have
      // destroyed this hook's object first, and the two entries would come in the other order.
      t.push_back(std::string("returned, caller ") + (hooks->alive() ? "alive" : "gone"));
    };
    (late ? hooks->onLate : hooks->onFrame) = complete;
    // The waiter destroys the object whose hook completed the source.
    Task<void> destroyer = [](TaskCompletionSource<void> s, Ref<Hooks> h, Trace* t) -> Task<void> {
      co_await s.task();
      t->push_back("resumed in frame " + std::to_string(Time::frameCount()) +
                   (loop::CurrentPhase() == Phase::Routines ? " (routines)" : " (elsewhere)"));
      Object::DestroyImmediate(h->gameObject());
    }(source, Ref<Hooks>(hooks), &t);
    // Three frames, because a completion from the late hook of frame 2 is handed over in frame 3.
    driver.Step(3);
    EXPECT_EQ(t, (Trace{"returned, caller alive", std::string("resumed in frame ") + (late ? "3" : "2") + " (routines)"}));
    EXPECT_TRUE(destroyer.IsCompleted());
    ResetEngine();
  }
}

TEST_F(TaskTest, ACompletionMadeByAResumedWaiterResumesInTheSamePass) {
  TaskCompletionSource<int> first, second, third;
  Trace t;
  Task<void> a = [](TaskCompletionSource<int> in, TaskCompletionSource<int> out, Trace* t) -> Task<void> {
    int v = co_await in.task();
    t->push_back("a " + std::to_string(Time::frameCount()));
    // Wakes the next waiter in the chain, but only after this one has reached its end, as the
    // entry below shows.
    out.SetResult(v + 1);
    t->push_back("a returned");
  }(first, second, &t);
  Task<int> b = [](TaskCompletionSource<int> in, TaskCompletionSource<int> out, Trace* t) -> Task<int> {
    int v = co_await in.task();
    t->push_back("b " + std::to_string(Time::frameCount()));
    out.SetResult(v + 1);
    co_return v;
  }(second, third, &t);
  Task<int> c = third.task();
  first.SetResult(1);
  driver.Step();
  // Both waiters ran in frame 1. The value goes in as 1, the first passes on 2 and the second 3,
  // all in one step.
  EXPECT_EQ(t, (Trace{"a 1", "a returned", "b 1"}));
  ASSERT_TRUE(c.IsCompleted());
  EXPECT_EQ(c.Result(), 3);
}

TEST_F(TaskTest, TheMainThreadIsTheOneThatStartedTheEngine) {
  std::thread worker([] {
    EXPECT_FALSE(loop::OnMainThread());
    EXPECT_THROW(loop::RunFrame(0.1f), MainThreadError);
    EXPECT_THROW(ResetEngine(), MainThreadError);
    // Merely calling a task coroutine on another thread throws, before a line of its body counts.
    EXPECT_THROW((void)[]()->Task<void> { co_return; }(), MainThreadError);
    // Sources may be made and completed anywhere.
    TaskCompletionSource<int> made;
    EXPECT_TRUE(made.TrySetResult(1));
  });
  worker.join();
  EXPECT_TRUE(loop::OnMainThread()) << "a frame tried on another thread does not move the main thread";

  // A completion on the main thread after the worker's tries is still handed to the Routines phase.
  TaskCompletionSource<int> source;
  Task<int> waiter = source.task();
  // Set between frames, so the task stays incomplete until the step below.
  source.SetResult(5);
  EXPECT_FALSE(waiter.IsCompleted());
  driver.Step();
  EXPECT_EQ(waiter.Result(), 5);
}

TEST_F(TaskTest, CompletionFromAnotherThreadResumesInTheNextRoutinesPhase) {
  TaskCompletionSource<int> value;
  TaskCompletionSource<void> failure;
  Task<int> plusOne = [](TaskCompletionSource<int> s) -> Task<int> {
    co_return co_await s.task() + 1;
  }(value);
  Task<void> failed = failure.task();
  // Captures copies of both sources, which share their state with the originals.
  std::thread worker([value, failure]() mutable {
    value.SetResult(41);
    failure.SetException(std::make_exception_ptr(std::runtime_error("from the worker")));
  });
  worker.join();
  // The source counts as set at once, while tasks waiting on it complete only when the main thread
  // runs its next Routines phase.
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
  // No Task object is kept, so the log is the one place where its failure can show.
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
      // Thrown inside the call but stored in the task; it is logged when the task goes out of
      // scope without its result having been read.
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
    // The operation is done by now, so there is no suspension and both entries carry frame 3.
    co_await op;
    t->push_back("again " + std::to_string(Time::frameCount()));
  }(op, &t);
  driver.Step(2);
  op->Complete();
  // Complete only marks the operation as done; the waiter goes on in the next Routines phase.
  EXPECT_TRUE(t.empty());
  driver.Step();
  EXPECT_EQ(t, (Trace{"done 3", "again 3"}));
}

TEST_F(TaskTest, SecondAwaiterAndEmptyTasksAreErrors) {
  TaskCompletionSource<void> source;
  Task<void> shared = source.task();
  // Awaits through a pointer, so that both coroutines wait on the very same task object.
  Task<void> first = [](Task<void>* s) -> Task<void> { co_await *s; }(&shared);
  Task<void> second = [](Task<void>* s) -> Task<void> { co_await *s; }(&shared);
  // The failure belongs to the second awaiter and is there without a frame having run; the first
  // goes on waiting undisturbed.
  EXPECT_THROW(second.Result(), TaskStateError);
  source.SetResult();
  driver.Step();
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
    TaskGuard g{destroyed};
    co_return co_await s.task();
  }(&destroyed, source);
  StartDetached([](bool* destroyed) -> Task<void> {
    TaskGuard g{destroyed};
    // Far longer than the test runs, so only the reset can end this task.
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
