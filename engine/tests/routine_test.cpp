/*
 * Runs coroutine routines frame by frame and checks in which frame and phase a wait resumes, what
 * ends a routine, and when its coroutine frame is destroyed. A test starts routines on a
 * component, moves time on with driver.Step, then compares what they recorded with an expected
 * list. Before the first step the frame count is 0, each step adds one, and the expected values
 * rest on 0.1 s a frame. The routines write through pointers to locals of the test, so loops over
 * cases reset the engine before a round's locals go out of scope.
 */
#include "engine/loop/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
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

using Frames = std::vector<int>;
using Trace = std::vector<std::string>;

class Host : public Component {};

using varel::testing::Hooks;

// Sets its flag when the coroutine frame holding it is destroyed.
struct Guard {
  // Must point to a bool that outlives the coroutine frame, because the destructor writes through
  // it.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

class RoutineTest : public varel::testing::EngineTest {
 protected:
  // Each call makes a new object, so hosts from separate calls can be disabled or destroyed
  // independently even under the same name.
  template <class T = Host>
  static T* Make(const char* name = "host") {
    return GameObject::Create(name)->AddComponent<T>();
  }
};

// The frame number is read at the moment of the call, so {0, 3} means a first step in frame 0 and
// a resume in frame 3.
void Mark(Frames* f) { f->push_back(Time::frameCount()); }

Routine TwoNextFrames(Frames* f) {
  Mark(f);
  co_await NextFrame{};
  Mark(f);
  co_await NextFrame{};
  Mark(f);
}
Routine ThreeFrames(Frames* f) {
  Mark(f);
  co_await WaitFrames{3};
  Mark(f);
}
Routine ZeroFrames(Frames* f) {
  Mark(f);
  co_await WaitFrames{0};
  Mark(f);
}
Routine QuarterSecond(Frames* f) {
  Mark(f);
  // At 0.1 s a frame, 0.2 s have passed after frame 2 and 0.3 s after frame 3, so the resume falls
  // in frame 3.
  co_await WaitSeconds{0.25f};
  Mark(f);
}
Routine ZeroSeconds(Frames* f) {
  Mark(f);
  // Zero seconds still suspends, unlike WaitFrames{0}, so the second mark lands one frame later.
  co_await WaitSeconds{0};
  Mark(f);
}
Routine UnscaledThreeTenths(Frames* f) {
  Mark(f);
  // Falls exactly on a frame boundary: three steps of 0.1 s must count as 0.3 s, without rounding
  // pushing the resume into frame 4.
  co_await WaitUnscaled{0.3f};
  Mark(f);
}
Routine EndOfFrameThenNext(Frames* f) {
  Mark(f);
  // Started before the first step, so the first end of frame it can meet is that of frame 1. The
  // NextFrame after it then resumes in frame 2.
  co_await WaitEndOfFrame{};
  Mark(f);
  co_await NextFrame{};
  Mark(f);
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenEachWaitResumesOnItsFrame) {
  struct Case {
    const char* name;
    Routine (*make)(Frames*);
    Frames expected;
  };
  const Case cases[] = {
      {"two next frames", TwoNextFrames, {0, 1, 2}},
      {"wait 3 frames", ThreeFrames, {0, 3}},
      {"wait 0 frames does not suspend", ZeroFrames, {0, 0}},
      {"0.25 s at 0.1 s a frame", QuarterSecond, {0, 3}},
      {"0 s waits for the next frame", ZeroSeconds, {0, 1}},
      {"0.3 s unscaled", UnscaledThreeTenths, {0, 3}},
      {"end of frame, then the next frame", EndOfFrameThenNext, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Frames f;
    RoutineHandle h = StartRoutine(Make(), c.make(&f));
    // A second mark this early means the wait did not suspend, which is expected only where the
    // second number is 0 as well.
    EXPECT_EQ(f.size(), c.expected[1] == 0 ? 2u : 1u)
        << c.name << ": the first step runs inside StartRoutine";
    // The longest case ends in frame 3, so five frames let a resume that comes too late show up as
    // a wrong number.
    driver.Step(5);
    EXPECT_EQ(f, c.expected) << c.name;
    // A handle stays true after its routine has ended; only running() tells whether it is still
    // going.
    EXPECT_TRUE(h) << c.name;
    EXPECT_FALSE(h.running()) << c.name;
    ResetEngine();  // before this round's locals go
  }
  EXPECT_EQ(RoutineCount(), 0u);
}

TEST_F(RoutineTest, NeverResumedTwiceInTheFrameItStartedOrWaited) {
  // Started from a frame hook (before the Routines phase) and from a late hook (after it).
  Frames fromFrame, fromLate;
  auto* hooks = Make<Hooks>();
  hooks->onFrame = [&] {
    // Both hooks act in frame 2. The Routines phase of that frame is still to come here and must
    // pass the new routine over, or the list would begin {2, 2}.
    if (Time::frameCount() == 2) hooks->StartRoutine(TwoNextFrames(&fromFrame));
  };
  hooks->onLate = [&] {
    if (Time::frameCount() == 2) hooks->StartRoutine(TwoNextFrames(&fromLate));
  };
  driver.Step(5);
  EXPECT_EQ(fromFrame, (Frames{2, 3, 4}));
  EXPECT_EQ(fromLate, (Frames{2, 3, 4}));
}

// Does not end by itself, so the count is one for the start plus one for each frame it is resumed
// in.
Routine CountFrames(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroUnscaledOnesGoOn) {
  bool scaledDone = false, unscaledDone = false;
  auto wait = [](bool* done, bool scaled) -> Routine {
    if (scaled)
      co_await WaitSeconds{0.5f};
    else
      co_await WaitUnscaled{0.5f};
    *done = true;
  };
  Time::timeScale(0);
  auto* host = Make();
  host->StartRoutine(wait(&scaledDone, true));
  host->StartRoutine(wait(&unscaledDone, false));
  // Twenty frames are 2 s of unscaled time, four times what the unscaled wait needs, while game
  // time stands still.
  driver.Step(20);
  EXPECT_TRUE(unscaledDone);
  EXPECT_FALSE(scaledDone);

  // The frozen frames count for nothing. The scaled wait still needs its full 0.5 s, so four
  // frames leave it short and the fifth completes it.
  Time::timeScale(1);
  driver.Step(4);
  EXPECT_FALSE(scaledDone) << "0.4 s of game time so far";
  driver.Step();
  EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheLateHooksOfTheSameFrame) {
  Trace trace;
  auto* hooks = Make<Hooks>();
  hooks->onLate = [&] { trace.push_back("late " + std::to_string(Time::frameCount())); };
  auto eof = [](Trace* t) -> Routine {
    // The second round awaits from within the end-of-frame phase of frame 1. It has to wait for
    // frame 2 and not be resumed again in the same phase.
    for (int i = 0; i < 2; ++i) {
      co_await WaitEndOfFrame{};
      t->push_back("end " + std::to_string(Time::frameCount()) +
                   (loop::CurrentPhase() == Phase::EndOfFrame ? "" : " (wrong phase)"));
    }
  };
  hooks->StartRoutine(eof(&trace));
  driver.Step(3);
  // The routine is over after two rounds, so frame 3 has only its late hook entry.
  EXPECT_EQ(trace, (Trace{"late 1", "end 1", "late 2", "end 2", "late 3"}));
}

// An endless ticker whose guard can go only when the coroutine frame is destroyed from outside, so
// the flag shows that the frame was really freed.
Routine GuardedTicker(int* n, bool* destroyed) {
  Guard g{destroyed};
  for (;;) {
    ++*n;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, EndsWithItsObjectNotWithItsComponent) {
  struct Case {
    const char* name;
    void (*act)(Host*);
    bool runningAfter;  // at once
    int ticks;          // after two more frames
  };
  // Two ticks are counted before act runs, one from the start and one from the first step. So 4
  // means the routine ran in both later frames, 3 in one of them and 2 in neither.
  const Case cases[] = {
      {"component disabled", [](Host* h) { h->enabled(false); }, true, 4},
      {"object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, false, 2},
      {"deactivated and at once reactivated",
       [](Host* h) {
         // Deactivation ends the routine for good; turning the object on again does not bring it
         // back.
         h->gameObject()->SetActive(false);
         h->gameObject()->SetActive(true);
       },
       false, 2},
      {"parent deactivated",
       [](Host* h) {
         auto* parent = GameObject::Create("parent");
         // The host gets its parent only after the routine is running, so the parent's
         // deactivation has to reach routines of objects below it.
         h->transform()->SetParent(parent->transform());
         parent->SetActive(false);
       },
       false, 2},
      {"object destroyed now", [](Host* h) { Object::DestroyImmediate(h->gameObject()); }, false, 2},
      {"component destroyed now", [](Host* h) { Object::DestroyImmediate(h); }, false, 2},
      // Alive until the end of the next frame, so it runs once more.
      {"object destroyed at the end of the frame", [](Host* h) { Object::Destroy(h->gameObject()); }, true,
       3},
  };
  for (const Case& c : cases) {
    int ticks = 0;
    bool destroyed = false;
    Host* host = Make();
    RoutineHandle h = host->StartRoutine(GuardedTicker(&ticks, &destroyed));
    driver.Step();
    ASSERT_EQ(ticks, 2) << c.name;
    c.act(host);
    // Checked before another frame runs: an immediate end shows here, while a deferred destroy
    // still reads as running.
    EXPECT_EQ(h.running(), c.runningAfter) << c.name;
    driver.Step(2);
    EXPECT_EQ(ticks, c.ticks) << c.name;
    // Fewer than four ticks means that at least one of the two later frames was missed, so the
    // routine has ended by now.
    bool ends = c.ticks < 4;
    EXPECT_EQ(h.running(), !ends) << c.name;
    EXPECT_EQ(destroyed, ends) << c.name << ": the coroutine frame goes with the routine";
    ResetEngine();  // before this round's locals go
  }
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedComponentIsAnError) {
  int ticks = 0;
  Host* inactive = Make("sleeper");
  inactive->gameObject()->SetActive(false);
  EXPECT_FALSE(inactive->StartRoutine(CountFrames(&ticks)));
  // The error names the object, which is why this host has a name of its own.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sleeper"));

  Host* gone = Make();
  Object::DestroyImmediate(gone->gameObject());
  // Drops the error of the inactive host, so the count of 1 below belongs to the destroyed one
  // alone.
  log.Clear();
  // The free function takes the component as an argument, so a destroyed or null one can be passed
  // without calling a method on it.
  EXPECT_FALSE(StartRoutine(gone, CountFrames(&ticks)));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_FALSE(StartRoutine(nullptr, CountFrames(&ticks)));
  // A refused routine does not even run its first step, although its coroutine had already been
  // made for the call.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(RoutineCount(), 0u);
}

Routine FailsOnSecondFrame(int* n) {
  ++*n;
  co_await NextFrame{};
  throw std::runtime_error("boom in a routine");
}
// Suspends before it throws, so the exception comes out of a resume in a later frame and not out
// of StartRoutine.
Routine ThrowingChild() {
  co_await NextFrame{};
  throw std::runtime_error("boom in a child");
}
Routine ParentOfThrower(Trace* t) {
  t->push_back("parent");
  co_await ThrowingChild();
  t->push_back("parent after child");
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  int failing = 0, healthy = 0;
  Trace trace;
  auto* host = Make();
  RoutineHandle bad = host->StartRoutine(FailsOnSecondFrame(&failing));
  RoutineHandle good = host->StartRoutine(CountFrames(&healthy));
  host->StartRoutine(ParentOfThrower(&trace));
  int calls = 0;
  // Lambda coroutines here take their data as parameters, which are copied into the coroutine
  // frame. Captures would stay in the lambda object, a temporary that is gone by the time of the
  // first resume.
  host->StartRoutine([](int* calls) -> Routine {
    co_await WaitUntil{[calls]() -> bool {
      if (++*calls == 2) throw std::runtime_error("boom in a condition");
      return false;
    }};
  }(&calls));
  driver.Step(3);
  EXPECT_FALSE(bad.running());
  EXPECT_TRUE(good.running());
  // One tick at the start and one in each of three frames: the failures beside it cost this
  // routine no resume.
  EXPECT_EQ(healthy, 4);
  EXPECT_EQ(trace, (Trace{"parent"})) << "an exception in a nested routine ends the whole chain";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in a routine"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in a child"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in a condition"));
  // The first try happens at the co_await, the second in frame 1 throws, and frames 2 and 3 no
  // longer ask.
  EXPECT_EQ(calls, 2);
  // Only the healthy ticker is left; the other three have ended by exception.
  EXPECT_EQ(RoutineCount(), 1u);
}

Routine Child(Trace* t, Frames* f, int waits, bool* destroyed) {
  Guard g{destroyed};
  t->push_back("child start");
  // With waits at 0 the child ends without suspending, all within the parent's first step.
  for (int i = 0; i < waits; ++i) co_await NextFrame{};
  Mark(f);
  t->push_back("child end");
}
Routine Parent(Trace* t, Frames* f, int waits, bool* childDestroyed) {
  t->push_back("parent start");
  co_await Child(t, f, waits, childDestroyed);
  Mark(f);
  t->push_back("parent resumes");
  co_await NextFrame{};
  t->push_back("parent end");
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndItsParentResumesWhenItEnds) {
  for (int waits : {0, 2}) {
    Trace t;
    Frames f;
    bool childDestroyed = false;
    StartRoutine(Make(), Parent(&t, &f, waits, &childDestroyed));
    EXPECT_EQ(t[1], "child start") << "the child's first step runs inside the parent's co_await";
    // The child takes up the first frames and the parent's own NextFrame needs one more: one step
    // for 0 waits, three for 2.
    driver.Step(waits + 1);
    EXPECT_EQ(t, (Trace{"parent start", "child start", "child end", "parent resumes", "parent end"}));
    // For 0 waits both marks are 0, for 2 waits both are 2; a parent resumed a frame late would
    // give {2, 3}.
    EXPECT_EQ(f, (Frames{waits, waits})) << "the parent resumes in the frame and phase the child ended in";
    EXPECT_TRUE(childDestroyed);
    ResetEngine();  // before this round's locals go
  }

  // Stopping the parent while the child waits destroys both frames.
  Trace t;
  Frames f;
  bool childDestroyed = false;
  auto* host = Make();
  // A hundred waits keep the child suspended well past the single step below.
  RoutineHandle h = host->StartRoutine(Parent(&t, &f, 100, &childDestroyed));
  driver.Step();
  host->StopRoutine(h);
  EXPECT_TRUE(childDestroyed);
  EXPECT_FALSE(h.running());
}

Routine Nothing() { co_return; }

TEST_F(RoutineTest, ManyNestedRoutinesEndingAtOnceDoNotGrowTheStack) {
  int done = 0;
  StartRoutine(Make(), [](int* done) -> Routine {
    // If each ending child resumed its parent through one more nested call, 200000 rounds would
    // pile up on the stack.
    for (int i = 0; i < 200000; ++i) co_await Nothing();
    ++*done;
  }(&done));
  // No frame has been run: nothing in the loop suspends, so all of it happens inside StartRoutine.
  EXPECT_EQ(done, 1);
}

// The handle comes in by pointer because it exists only once StartRoutine returns. It is read
// after the first NextFrame, when the caller has assigned it.
Routine StopsItself(Trace* t, RoutineHandle* self, Component* owner, bool all) {
  t->push_back("step 1");
  co_await NextFrame{};
  if (all)
    owner->StopAllRoutines();
  else
    owner->StopRoutine(*self);
  // A stop from inside cannot destroy the frame that is executing, so this line still runs and the
  // stop takes effect at the co_await after it.
  t->push_back("runs on to its next co_await");
  co_await NextFrame{};
  t->push_back("never");
}

TEST_F(RoutineTest, StoppedFromInsideRunsToItsNextAwaitThenEnds) {
  for (bool all : {false, true}) {
    Trace t;
    RoutineHandle self;
    auto* host = Make();
    self = host->StartRoutine(StopsItself(&t, &self, host, all));
    driver.Step(3);
    EXPECT_EQ(t, (Trace{"step 1", "runs on to its next co_await"})) << all;
    EXPECT_FALSE(self.running());
    EXPECT_EQ(RoutineCount(), 0u);
    ResetEngine();  // before this round's locals go
  }
}

// The name is taken by value so that the coroutine frame holds its own copy; the string made from
// a literal argument is gone after the call.
Routine Named(Trace* t, std::string name, int kind) {
  switch (kind) {
    case 0:
      co_await NextFrame{};
      break;
    case 1:
      co_await WaitFrames{1};
      break;
    case 2:
      // Shorter than one 0.1 s frame, so it is due at the first check, like the other kinds.
      co_await WaitSeconds{0.05f};
      break;
    case 3:
      // False when tried in frame 0, so it suspends too, and true in frame 1.
      co_await WaitUntil{[] { return Time::frameCount() >= 1; }};
      break;
    default:
      co_await WaitUnscaled{0.01f};
      break;
  }
  t->push_back(name);
}

TEST_F(RoutineTest, RoutinesResumedInOnePhaseRunInStartOrder) {
  Trace t;
  auto* a = Make("a");
  auto* b = Make("b");
  // Different waits, all due in frame 1, started in this order on two components.
  StartRoutine(b, Named(&t, "1", 4));
  StartRoutine(a, Named(&t, "2", 2));
  StartRoutine(b, Named(&t, "3", 0));
  StartRoutine(a, Named(&t, "4", 3));
  StartRoutine(a, Named(&t, "5", 1));
  driver.Step();
  EXPECT_EQ(t, (Trace{"1", "2", "3", "4", "5"}));
}

TEST_F(RoutineTest, ARoutineStartedOrStoppedDuringThePhaseIsNotResumedInIt) {
  Trace t;
  auto* host = Make();
  // Declared ahead because the first routine needs its address before the second one has been
  // started.
  RoutineHandle second;
  host->StartRoutine([](Trace* t, Component* host, RoutineHandle* second) -> Routine {
    co_await NextFrame{};
    t->push_back("first stops the second and starts a third");
    // The second is due in this same phase, right after this routine, and must be skipped although
    // it was already waiting.
    host->StopRoutine(*second);
    host->StartRoutine([](Trace* t) -> Routine {
      t->push_back("third, first step");
      co_await NextFrame{};
      t->push_back("third, next frame");
    }(t));
  }(&t, host, &second));
  second = host->StartRoutine([](Trace* t) -> Routine {
    co_await NextFrame{};
    t->push_back("second");
  }(&t));
  driver.Step();
  // The third ran its first step inside StartRoutine but was not resumed again in the pass that
  // started it.
  EXPECT_EQ(t, (Trace{"first stops the second and starts a third", "third, first step"}));
  driver.Step();
  EXPECT_EQ(t.back(), "third, next frame");
}

TEST_F(RoutineTest, ConditionsAreTriedAtOnceThenOncePerFrame) {
  int calls = 0;
  bool open = false, done = false;
  auto* host = Make();
  host->StartRoutine([](int* calls, bool* open, bool* done) -> Routine {
    // The copied captures are pointers, so each try reads the test's current value of the flag.
    co_await WaitUntil{[=] {
      ++*calls;
      return *open;
    }};
    co_await WaitWhile{[=] { return !*open; }};  // already false: no suspension
    *done = true;
  }(&calls, &open, &done));
  EXPECT_EQ(calls, 1);
  driver.Step(3);
  // One try at the co_await plus one in each of three frames.
  EXPECT_EQ(calls, 4);
  open = true;
  EXPECT_FALSE(done);
  driver.Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(calls, 5);
}

TEST_F(RoutineTest, AwaitsAnAsyncOperationOrATask) {
  auto op = std::make_shared<AsyncOperation>();
  Frames f;
  auto* hooks = Make<Hooks>();
  hooks->onFrame = [&] {
    // Completed in a frame hook, ahead of the Routines phase, so the waiting routine can go on in
    // frame 3 itself.
    if (Time::frameCount() == 3) op->Complete();
  };
  TaskCompletionSource<int> source;
  int value = 0;
  hooks->StartRoutine(
      [](std::shared_ptr<AsyncOperation> op, Frames* f, Task<int> task, int* value) -> Routine {
        co_await op;
        Mark(f);
        co_await op;  // done: no suspension
        Mark(f);
        *value = co_await std::move(task);
        Mark(f);
      }(op, &f, source.task(), &value));
  driver.Step(4);
  EXPECT_EQ(f, (Frames{3, 3})) << "resumes in the Routines phase of the frame the operation is done in";
  // Set between frames 4 and 5, so the last mark is 5.
  source.SetResult(7);
  EXPECT_EQ(value, 0) << "a task is checked in the Routines phase";
  driver.Step();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(f, (Frames{3, 3, 5}));
}

TEST_F(RoutineTest, ManyWaitingRoutinesAdvanceTogether) {
  constexpr int kCount = 10000;
  // Sized once up front: the routines hold pointers to its elements, which a later growth would
  // leave dangling.
  std::vector<int> ticks(kCount);
  int timed = 0;
  auto* host = Make();
  for (int i = 0; i < kCount; ++i) {
    host->StartRoutine(CountFrames(&ticks[i]));
    host->StartRoutine([](int* timed) -> Routine {
      co_await WaitSeconds{1.0f};
      ++*timed;
    }(&timed));
  }
  driver.Step(10);
  // One tick at the start and ten from the steps.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(ticks[i], 11) << i;
  EXPECT_EQ(timed, kCount);
  // The timed routines ended in the tenth frame at 1.0 s, which leaves just the tickers.
  EXPECT_EQ(RoutineCount(), static_cast<size_t>(kCount));
  host->StopAllRoutines();
  EXPECT_EQ(RoutineCount(), 0u);
}

TEST_F(RoutineTest, EngineResetDestroysEveryRoutine) {
  int ticks = 0;
  bool destroyed = false;
  RoutineHandle h = StartRoutine(Make(), GuardedTicker(&ticks, &destroyed));
  ResetEngine();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(RoutineCount(), 0u);
  // A frame after the reset must not resume the old routine, so ticks stays at the 1 from its
  // start.
  driver.Step();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace engine
