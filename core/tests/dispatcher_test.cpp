/*
 * Queues actions and routines on the main-thread dispatcher, from the test body and from worker
 * threads, and checks in which frame and order they run. Queued work waits until driver.Step()
 * runs a frame on the test's own thread, so the tests enqueue first and then step. Callbacks leave
 * their number in a list, failures are read from the captured log, and leftovers from the routine
 * and pending counts.
 */
#include "core/main_thread_dispatcher.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class DispatcherTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MainThreadDispatcher::Create(true);
  }
  std::vector<int> ran;
  // The callback keeps a pointer to the fixture and touches `ran` only when it runs, so a producer
  // thread may build one without locking `ran`.
  CallBack<> Record(int n) {
    return CallBack<>([this, n] { ran.push_back(n); });
  }
};

TEST_F(DispatcherTest, TwoThreadsInAKnownInterleavingRunInThatOrderInTheNextFrame) {
  // Two producers take turns: a even numbers, b odd ones.
  std::mutex m;
  std::condition_variable cv;
  int turn = 0;
  auto producer = [&](int parity) {
    for (;;) {
      std::unique_lock<std::mutex> lock(m);
      // The `turn >= 10` half lets both threads leave: after b queues 9, turn is 10, which is
      // even, so b would otherwise wait for ever.
      cv.wait(lock, [&] { return turn >= 10 || turn % 2 == parity; });
      if (turn >= 10) return;
      // Queued while the mutex is held, so the queue order is the turn order.
      MainThreadDispatcher::Enqueue(Record(turn));
      ++turn;
      cv.notify_all();
    }
  };
  std::thread a(producer, 0), b(producer, 1);
  a.join();
  b.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs on the producing threads";
  driver.Step();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  driver.Step(2);
  EXPECT_EQ(ran.size(), 10u);
  EXPECT_EQ(engine::RoutineCount(), 0u) << "each wrapper routine ends one frame after its action";
}

TEST_F(DispatcherTest, AnActionQueuedByAnActionRunsOneFrameLater) {
  MainThreadDispatcher::Enqueue(CallBack<>([this] {
    ran.push_back(1);
    MainThreadDispatcher::Enqueue(Record(2));
  }));
  // Already waiting when the first action queues 2, so 3 runs in the first frame and 2 in the
  // second.
  MainThreadDispatcher::Enqueue(Record(3));
  driver.Step();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  driver.Step();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
}

TEST_F(DispatcherTest, FailingAndNullActionsAreReportedAndTheRestRun) {
  MainThreadDispatcher::Enqueue(Record(1));
  MainThreadDispatcher::Enqueue(CallBack<>([] { throw std::runtime_error("queued action failed"); }));
  MainThreadDispatcher::Enqueue(CallBack<>());
  MainThreadDispatcher::Enqueue(Record(2));
  driver.Step();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "queued action failed"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "null delegate"));
}

TEST_F(DispatcherTest, WholeRoutinesRunOnTheDispatcher) {
  // The list comes in as a parameter because a coroutine copies its parameters into its own frame;
  // a capture would die with the temporary lambda at the end of this statement.
  MainThreadDispatcher::Enqueue([](std::vector<int>* out) -> engine::Routine {
    out->push_back(1);
    co_await engine::NextFrame{};
    out->push_back(2);
  }(&ran));
  EXPECT_TRUE(ran.empty());
  driver.Step();
  EXPECT_EQ(ran, std::vector<int>{1});
  driver.Step();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DispatcherTest, NothingQueuedDoesNothing) {
  driver.Step(3);
  EXPECT_EQ(engine::RoutineCount(), 0u);
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DispatcherTest, ProducersRacingTheMainThreadLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 4, kEach = 2000;
  // Sized before the threads start and not resized, so the references held by the callbacks stay
  // valid.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> done{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        MainThreadDispatcher::Enqueue(CallBack<>([&seen, t, i] { seen[t].push_back(i); }));
      // Raised after the thread's last Enqueue, so a count of 4 means that all 8000 actions are
      // queued.
      done.fetch_add(1);
    });
  // The main thread keeps stepping frames while the producers fill the queue.
  while (done.load() < kThreads) driver.Step();
  for (auto& p : producers) p.join();
  // Runs what was queued after the loop's last frame had taken its share.
  driver.Step();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kEach)) << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << t;
  }
}

TEST_F(DispatcherTest, AResetEngineDropsWhatWaits) {
  MainThreadDispatcher::Enqueue(Record(1));
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
  engine::ResetEngine();
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

}  // namespace
}  // namespace varel::game
