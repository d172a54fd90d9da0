#include "engine/loop/task.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace detail {

namespace {

struct TaskEntry {
  double key;        // due time (heaps)
  int64_t minFrame;  // never resumed before this frame
  uint64_t seq;      // registration order
  std::coroutine_handle<> h;
  const AsyncOperation* op;
};

struct Later {
  bool operator()(const TaskEntry& a, const TaskEntry& b) const {
    return a.key > b.key || (a.key == b.key && a.seq > b.seq);
  }
};

constexpr double kTimeSlack = 1e-6;

struct TaskLoop {
  std::vector<TaskEntry> nextFrame, scaled, unscaled, ops;  // scaled, unscaled: heaps
  std::vector<TaskEntry> due, retry, scratch;
  std::mutex queueMu;
  std::vector<SourceWaiter> fromThreads;  // completions handed over by other threads
  std::vector<SourceWaiter> taken;
  TaskPromiseBase* live = nullptr;  // every task frame not yet destroyed
  uint64_t seq = 0;
  uint32_t epoch = 1;  // bumped at reset: waiters from before are dropped
  bool hooked = false;
  bool inPass = false;
};

TaskLoop& TL() {
  // Never destroyed: frames still waiting at exit stay reachable.
  static TaskLoop* t = new TaskLoop;
  return *t;
}

// The thread that runs the frame loop; refreshed by every Routines phase.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

bool OnMainThread() { return std::this_thread::get_id() == g_mainThread.load(std::memory_order_relaxed); }

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void ReportUnobserved(TaskPromiseBase& p) {
  if (p.error && !p.observed)
    console::Error(fmt::format("task failed and nobody awaited it: {}", Describe(p.error)));
}

void Push(std::vector<TaskEntry>& heap, const TaskEntry& e) {
  heap.push_back(e);
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void PopDue(TaskLoop& t, std::vector<TaskEntry>& heap, double limit, int64_t frame) {
  t.retry.clear();
  while (!heap.empty() && heap.front().key <= limit) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    TaskEntry e = heap.back();
    heap.pop_back();
    (e.minFrame > frame ? t.retry : t.due).push_back(e);
  }
  for (const TaskEntry& e : t.retry) Push(heap, e);
}

void RunTaskPass() {
  auto& t = TL();
  g_mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  if (t.inPass) return;
  t.inPass = true;
  const int64_t frame = Time::frameCount();
  t.due.clear();

  {
    std::lock_guard lock(t.queueMu);
    t.taken.swap(t.fromThreads);
  }
  // Handed-over completions first, in the order they were handed over.
  for (const SourceWaiter& w : t.taken)
    if (w.epoch == t.epoch) t.due.push_back(TaskEntry{0, 0, 0, w.h, nullptr});
  t.taken.clear();
  size_t handedOver = t.due.size();

  size_t kept = 0;
  for (const TaskEntry& e : t.nextFrame) {
    if (e.minFrame <= frame)
      t.due.push_back(e);
    else
      t.nextFrame[kept++] = e;
  }
  t.nextFrame.resize(kept);
  PopDue(t, t.scaled, static_cast<double>(Time::time()) + kTimeSlack, frame);
  PopDue(t, t.unscaled, static_cast<double>(Time::unscaledTime()) + kTimeSlack, frame);
  kept = 0;
  for (const TaskEntry& e : t.ops) {
    if (OperationDone(e.op))
      t.due.push_back(e);
    else
      t.ops[kept++] = e;
  }
  t.ops.resize(kept);
  std::sort(t.due.begin() + static_cast<std::ptrdiff_t>(handedOver), t.due.end(),
            [](const TaskEntry& a, const TaskEntry& b) { return a.seq < b.seq; });

  // Resuming may register new waits (into the lists, for a later pass) but never touches `due`.
  const uint32_t epoch = t.epoch;
  for (size_t i = 0; i < t.due.size(); ++i) {
    if (TL().epoch != epoch) break;  // an engine reset from inside a task
    t.due[i].h.resume();
  }
  t.due.clear();
  t.inPass = false;
}

}  // namespace

void EnsureTaskHooks() {
  auto& t = TL();
  if (t.hooked) return;
  t.hooked = true;
  // After the routines of the same phase.
  loop::AddPhaseHandler(
      Phase::Routines, [] { RunTaskPass(); }, 1);
  loop::AddResetHandler([] { ResetTasks(); });
}

bool OperationDone(const AsyncOperation* op) noexcept { return op->isDone(); }

void TaskWaitNextFrame(std::coroutine_handle<> h) {
  EnsureTaskHooks();
  auto& t = TL();
  t.nextFrame.push_back(TaskEntry{0, static_cast<int64_t>(Time::frameCount()) + 1, ++t.seq, h, nullptr});
}

void TaskWaitTime(std::coroutine_handle<> h, float seconds, bool scaled) {
  EnsureTaskHooks();
  auto& t = TL();
  double now = scaled ? Time::time() : Time::unscaledTime();
  double wait = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
  Push(scaled ? t.scaled : t.unscaled,
       TaskEntry{now + wait, static_cast<int64_t>(Time::frameCount()) + 1, ++t.seq, h, nullptr});
}

void TaskWaitOperation(std::coroutine_handle<> h, const AsyncOperation* op) {
  EnsureTaskHooks();
  auto& t = TL();
  t.ops.push_back(TaskEntry{0, 0, ++t.seq, h, op});
}

TaskPromiseBase::TaskPromiseBase() noexcept {
  auto& t = TL();
  nextLive = t.live;
  if (t.live) t.live->prevLive = this;
  t.live = this;
}

TaskPromiseBase::~TaskPromiseBase() {
  auto& t = TL();
  if (prevLive)
    prevLive->nextLive = nextLive;
  else
    t.live = nextLive;
  if (nextLive) nextLive->prevLive = prevLive;
}

std::coroutine_handle<> TaskFinish(TaskPromiseBase& p, std::coroutine_handle<> self) noexcept {
  p.completed = true;
  if (p.continuation) return std::exchange(p.continuation, {});
  if (p.detached) {
    ReportUnobserved(p);
    self.destroy();
  }
  return std::noop_coroutine();
}

void ReleaseTask(TaskPromiseBase* p) noexcept {
  if (!p) return;
  p->owner = nullptr;
  if (p->completed) {
    ReportUnobserved(*p);
    p->self.destroy();
    return;
  }
  // Runs on by itself and goes at its completion.
  p->detached = true;
  p->continuation = {};
}

// Destroys every task frame that has not completed; the Task objects still holding one read empty.
void ResetTasks() {
  auto& t = TL();
  ++t.epoch;
  t.nextFrame.clear();
  t.scaled.clear();
  t.unscaled.clear();
  t.ops.clear();
  {
    std::lock_guard lock(t.queueMu);
    t.fromThreads.clear();
  }
  // A pending frame is never destroyed by another's teardown (a Task only destroys completed frames),
  // but teardown may start new tasks: go again until none is pending.
  for (int round = 0; round < 8; ++round) {
    std::vector<TaskPromiseBase*> pending;
    for (TaskPromiseBase* p = t.live; p; p = p->nextLive)
      if (!p->completed) pending.push_back(p);
    if (pending.empty()) break;
    for (TaskPromiseBase* p : pending) {
      if (p->owner) p->owner->promise_ = nullptr;
      p->owner = nullptr;
      p->self.destroy();
    }
  }
}

SourceWaiter MakeSourceWaiter(std::coroutine_handle<> h) {
  EnsureTaskHooks();
  return SourceWaiter{h, TL().epoch};
}

void ResumeSourceWaiters(std::vector<SourceWaiter> waiters) {
  auto& t = TL();
  if (OnMainThread()) {
    const uint32_t epoch = t.epoch;
    for (const SourceWaiter& w : waiters)
      if (w.epoch == epoch && TL().epoch == epoch) w.h.resume();
    return;
  }
  std::lock_guard lock(t.queueMu);
  t.fromThreads.insert(t.fromThreads.end(), waiters.begin(), waiters.end());
}

}  // namespace detail

Task<void> Delay(float seconds) { co_await detail::TaskTimeAwaiter{seconds, true}; }

Task<void> DelayUnscaled(float seconds) { co_await detail::TaskTimeAwaiter{seconds, false}; }

Task<void> NextFrameTask() { co_await Yield{}; }

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await std::move(t);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void StartDetached(Task<void> task) {
  // Letting go of the task is what detaches it; an empty one is a caller's slip worth hearing about.
  if (!task.valid()) console::Warning("StartDetached given an empty task");
}

}  // namespace engine
