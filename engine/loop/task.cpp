#include "engine/loop/task.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/loop/waits.h"
#include "engine/scene/scene.h"

namespace engine {
namespace detail {

namespace {

struct TaskLoop {
  std::mutex queueMu;
  std::vector<SourceWaiter> handedOver;  // completions waiting for the Routines phase
  TaskPromiseBase* live = nullptr;  // every task frame not yet destroyed
  uint32_t epoch = 1;  // bumped at reset: waiters from before are dropped
};

TaskLoop& TL() {
  // Never destroyed: frames still waiting at exit stay reachable.
  static TaskLoop* t = new TaskLoop;
  return *t;
}

void RequireMainThread(const char* what) {
  if (!loop::OnMainThread()) throw MainThreadError(std::string(what) + " on the main thread only");
}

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

}  // namespace

bool OperationDone(const AsyncOperation* op) noexcept { return op->isDone(); }

namespace {
Wait TaskWait(std::coroutine_handle<> h, double key, int64_t minFrame) {
  Wait w;
  w.key = key;
  w.minFrame = minFrame;
  w.order = NextTaskWaitOrder();
  w.task = h;
  return w;
}
}  // namespace

void TaskWaitNextFrame(std::coroutine_handle<> h) {
  RequireMainThread("tasks wait");
  AddWait(WaitKind::NextFrame, TaskWait(h, 0, static_cast<int64_t>(Time::frameCount()) + 1));
}

void TaskWaitTime(std::coroutine_handle<> h, float seconds, bool scaled) {
  RequireMainThread("tasks wait");
  double now = scaled ? Time::time() : Time::unscaledTime();
  double wait = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
  AddWait(scaled ? WaitKind::Scaled : WaitKind::Unscaled,
          TaskWait(h, now + wait, static_cast<int64_t>(Time::frameCount()) + 1));
}

void TaskWaitOperation(std::coroutine_handle<> h, const AsyncOperation* op) {
  RequireMainThread("tasks wait");
  Wait w = TaskWait(h, 0, 0);
  w.op = op;
  AddWait(WaitKind::Check, w);
}

TaskPromiseBase::TaskPromiseBase() {
  RequireMainThread("tasks are made");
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
  {
    std::lock_guard lock(t.queueMu);
    t.handedOver.clear();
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

SourceWaiter MakeSourceWaiter(std::coroutine_handle<> h) { return SourceWaiter{h, TL().epoch}; }

void ResumeSourceWaiters(std::vector<SourceWaiter> waiters) {
  auto& t = TL();
  std::lock_guard lock(t.queueMu);
  t.handedOver.insert(t.handedOver.end(), waiters.begin(), waiters.end());
}

bool HasHandedOver() {
  auto& t = TL();
  std::lock_guard lock(t.queueMu);
  return !t.handedOver.empty();
}

void ResumeHandedOver() {
  auto& t = TL();
  std::vector<SourceWaiter> batch;
  {
    std::lock_guard lock(t.queueMu);
    batch.swap(t.handedOver);
  }
  const uint32_t epoch = t.epoch;
  for (const SourceWaiter& w : batch) {
    if (t.epoch != epoch) break;  // an engine reset from inside a waiter
    if (w.epoch == epoch) w.h.resume();
  }
}

uint32_t TaskEpoch() { return TL().epoch; }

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
