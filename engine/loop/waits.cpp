#include "engine/loop/waits.h"

#include <algorithm>

#include "engine/loop/task.h"
#include "engine/loop/time.h"

namespace engine::detail {

namespace {

// Min-heap by key, earlier registrations first.
struct Later {
  bool operator()(const Wait& a, const Wait& b) const {
    return a.key > b.key || (a.key == b.key && a.order > b.order);
  }
};

// Float clocks: a wait of exactly the elapsed time is due despite rounding.
constexpr double kTimeSlack = 1e-6;

// Completions made by the waits a pass resumes resume in that pass, round after round; the bound keeps a
// frame finite when another thread keeps completing sources.
constexpr int kCompletionRounds = 64;

struct WaitQueue {
  std::vector<Wait> nextFrame;  // in registration order
  std::vector<Wait> frames;     // heap: WaitFrames
  std::vector<Wait> scaled;     // heap: scaled time
  std::vector<Wait> unscaled;   // heap: unscaled time
  std::vector<Wait> endOfFrame;
  std::vector<Wait> checks;  // conditions, operations, tasks: tried at each pass
  size_t staleInHeaps = 0;   // heap entries of routines that ended while waiting
  uint64_t taskOrder = 0;
  std::vector<Wait> due, retry, batch;  // reused buffers
  bool inPass = false;
};

WaitQueue& Q() {
  // Never destroyed: frames still waiting at exit stay reachable.
  static WaitQueue* q = new WaitQueue;
  return *q;
}

bool IsTask(const Wait& w) { return static_cast<bool>(w.task); }
bool Valid(const Wait& w) { return IsTask(w) || RoutineWaitValid(w); }

// Routines first, in start order, then tasks in the order they began waiting.
bool ResumesBefore(const Wait& a, const Wait& b) {
  if (IsTask(a) != IsTask(b)) return !IsTask(a);
  return a.order < b.order;
}

void PushHeap(std::vector<Wait>& heap, const Wait& w) {
  heap.push_back(w);
  std::push_heap(heap.begin(), heap.end(), Later{});
}

// Moves heap entries due by `limit` into `due`; those not yet allowed in this frame go back.
void PopDue(WaitQueue& q, std::vector<Wait>& heap, double limit, int64_t frame) {
  q.retry.clear();
  while (!heap.empty() && heap.front().key <= limit) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    Wait w = heap.back();
    heap.pop_back();
    if (!Valid(w)) {
      if (q.staleInHeaps > 0) --q.staleInHeaps;
      continue;
    }
    (w.minFrame > frame ? q.retry : q.due).push_back(w);
  }
  for (const Wait& w : q.retry) PushHeap(heap, w);
}

void CompactHeaps(WaitQueue& q) {
  size_t total = q.frames.size() + q.scaled.size() + q.unscaled.size();
  if (q.staleInHeaps < 1024 || q.staleInHeaps * 2 < total) return;
  for (auto* heap : {&q.frames, &q.scaled, &q.unscaled}) {
    heap->erase(std::remove_if(heap->begin(), heap->end(), [](const Wait& w) { return !Valid(w); }), heap->end());
    std::make_heap(heap->begin(), heap->end(), Later{});
  }
  q.staleInHeaps = 0;
}

void Resume(WaitQueue& q, const Wait& w, uint32_t epoch) {
  if (!IsTask(w)) {
    ResumeRoutineWait(w);
    return;
  }
  if (TaskEpoch() != epoch) return;  // an engine reset from inside a wait: the frame is gone
  if (w.op && !OperationDone(w.op)) {
    q.checks.push_back(w);
    return;
  }
  w.task.resume();
}

void Clear(WaitQueue& q) {
  for (auto* list : {&q.nextFrame, &q.frames, &q.scaled, &q.unscaled, &q.endOfFrame, &q.checks}) list->clear();
  q.staleInHeaps = 0;
}

}  // namespace

void AddWait(WaitKind kind, const Wait& w) {
  auto& q = Q();
  switch (kind) {
    case WaitKind::NextFrame:
      q.nextFrame.push_back(w);
      break;
    case WaitKind::Frames:
      PushHeap(q.frames, w);
      break;
    case WaitKind::Scaled:
      PushHeap(q.scaled, w);
      break;
    case WaitKind::Unscaled:
      PushHeap(q.unscaled, w);
      break;
    case WaitKind::EndOfFrame:
      q.endOfFrame.push_back(w);
      break;
    case WaitKind::Check:
      q.checks.push_back(w);
      break;
    case WaitKind::None:
      break;
  }
}

uint64_t NextTaskWaitOrder() { return ++Q().taskOrder; }

void NoteStaleWait() { ++Q().staleInHeaps; }

void RunRoutinesPhase() {
  auto& q = Q();
  if (q.inPass) return;
  q.inPass = true;
  const int64_t frame = Time::frameCount();
  const uint32_t epoch = TaskEpoch();

  // Completions made since the last pass, before the waits that may be waiting on their tasks.
  ResumeHandedOver();

  q.due.clear();
  size_t kept = 0;
  for (const Wait& w : q.nextFrame) {
    if (w.minFrame <= frame)
      q.due.push_back(w);
    else
      q.nextFrame[kept++] = w;
  }
  q.nextFrame.resize(kept);
  PopDue(q, q.frames, static_cast<double>(frame), frame);
  PopDue(q, q.scaled, static_cast<double>(Time::time()) + kTimeSlack, frame);
  PopDue(q, q.unscaled, static_cast<double>(Time::unscaledTime()) + kTimeSlack, frame);
  // Every check is a candidate; those added while this pass runs wait for the next one.
  q.due.insert(q.due.end(), q.checks.begin(), q.checks.end());
  q.checks.clear();
  std::sort(q.due.begin(), q.due.end(), ResumesBefore);

  // Resuming adds waits to the lists, for a later pass, and never touches `due`.
  for (size_t i = 0; i < q.due.size(); ++i) {
    const Wait w = q.due[i];
    Resume(q, w, epoch);
  }
  q.due.clear();

  for (int round = 0; round < kCompletionRounds && HasHandedOver(); ++round) ResumeHandedOver();
  CompactHeaps(q);
  q.inPass = false;
}

void RunEndOfFramePhase() {
  auto& q = Q();
  if (q.endOfFrame.empty() || q.inPass) return;
  q.inPass = true;
  q.batch.clear();
  q.batch.swap(q.endOfFrame);
  std::sort(q.batch.begin(), q.batch.end(), ResumesBefore);
  for (const Wait& w : q.batch) ResumeRoutineWait(w);
  q.batch.clear();
  q.inPass = false;
}

void ResetWaits() {
  auto& q = Q();
  StopEveryRoutine();
  ResetTasks();
  Clear(q);
}

}  // namespace engine::detail
