#include "core/main_thread_dispatcher.h"

#include <utility>

#include "core/core_resets.h"
#include "engine/loop/loop.h"

namespace varel::game {

MainThreadDispatcher::SharedQueue& MainThreadDispatcher::_executionQueue() {
  static SharedQueue queue;
  return queue;
}

namespace {
// A reset engine starts with an empty queue, so that tests stay independent. Registered at start-up, on
// the main thread, since the queue's first use may come from any thread.
const auto kResetQueue = [] { MainThreadDispatcher::ClearPending(); };
}  // namespace

void MainThreadDispatcher::ClearPending() {
  SharedQueue& queue = _executionQueue();
  std::lock_guard<std::mutex> hold(queue.lock);
  queue.entries.clear();
}

engine::Routine MainThreadDispatcher::ActionWrapper(CallBack<> action) {
  action();
  co_await engine::NextFrame{};
}

void MainThreadDispatcher::Enqueue(CallBack<> action) { Enqueue(ActionWrapper(std::move(action))); }

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
  // std::function needs a copyable callable; the routine itself moves once, into the runner.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  Entry entry = [held](MainThreadDispatcher& dispatcher) { dispatcher.StartRoutine(std::move(*held)); };
  SharedQueue& queue = _executionQueue();
  std::lock_guard<std::mutex> hold(queue.lock);
  queue.entries.push_back(std::move(entry));
}

size_t MainThreadDispatcher::PendingCount() {
  SharedQueue& queue = _executionQueue();
  std::lock_guard<std::mutex> hold(queue.lock);
  return queue.entries.size();
}

void MainThreadDispatcher::OnFrame() {
  SharedQueue& queue = _executionQueue();
  {
    // Only moves under the lock: producers never wait for game code, and actions may enqueue freely.
    std::lock_guard<std::mutex> hold(queue.lock);
    if (actionQueue.empty()) {
      actionQueue.swap(queue.entries);
    } else {
      for (auto& e : queue.entries) actionQueue.push_back(std::move(e));
      queue.entries.clear();
    }
  }
  while (!actionQueue.empty()) {
    Entry entry = std::move(actionQueue.front());
    actionQueue.pop_front();
    if (entry) entry(*this);
  }
}

}  // namespace varel::game

namespace varel::game::resets {
void MainThreadQueue() { engine::loop::AddResetHandler(kResetQueue); }
}  // namespace varel::game::resets
