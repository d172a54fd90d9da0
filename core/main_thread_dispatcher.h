#pragma once
// Hands work from other threads to the main thread: anything queued before a frame's step runs in that
// frame, in the order the Enqueue calls took the lock, each action as a routine on the dispatcher whose
// first step runs at once. A failing action is reported by the routine runner and the others still run.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/loop/routine.h"

namespace varel::game {

class MainThreadDispatcher : public SingleMonoBehaviour<MainThreadDispatcher> {
 public:
  // Any thread. A null action fails (and is reported) when its turn comes.
  static void Enqueue(CallBack<> action);
  // Any thread: the routine is started on the dispatcher's object in the next frame.
  static void Enqueue(engine::Routine routine);

  // Calls the action, then waits one frame.
  static engine::Routine ActionWrapper(CallBack<> action);

  void OnFrame() override;

  // Entries still waiting for a frame (tests and tools).
  static size_t PendingCount();
  // Drops what waits (an engine reset).
  static void ClearPending();

 private:
  using Entry = std::function<void(MainThreadDispatcher&)>;
  struct SharedQueue {
    std::mutex lock;
    std::deque<Entry> entries;
  };
  // Shared by every thread; made on first use, never replaced.
  static SharedQueue& _executionQueue();

  // Touched on the main thread only.
  std::deque<Entry> actionQueue;
};

}  // namespace varel::game
