#include "core/timer_manager.h"

#include <algorithm>

#include "core/core_joins.h"
#include "engine/base/wrap.h"
#include "engine/loop/time.h"
// Only the client's time-scale field is touched, which needs nothing from the net library at link time.

namespace varel::game {

// Marks a pass under way: removals then leave a hole instead of shifting the list, so no timer behind a
// removed one misses its turn. The holes go when the outermost pass ends, also when an action threw.
struct TimerWalk {
  TimerManager& m;
  explicit TimerWalk(TimerManager& manager) : m(manager) { ++m.walking_; }
  ~TimerWalk() {
    if (--m.walking_ == 0 && m.holeCount_) m.Compact();
  }
  TimerWalk(const TimerWalk&) = delete;
  TimerWalk& operator=(const TimerWalk&) = delete;
};

void TimerManager::Init() { TimeScale(1); }

std::shared_ptr<Timer> TimerManager::CreateTimer(CallBack<> updateHandler, CallBack<> fixedUpdateHandler,
                                                 CallBack<> lateUpdateHandler, CallBack<> completedHandler) {
  auto timer = std::make_shared<Timer>();
  timer->update = std::move(updateHandler);
  timer->fixedUpdate = std::move(fixedUpdateHandler);
  timer->lateUpdate = std::move(lateUpdateHandler);
  timer->completedHandler = std::move(completedHandler);
  timer->listIndex_ = timers_.size();
  timers_.push_back(timer);
  return timer;
}

std::shared_ptr<IntervalTimer> TimerManager::CreateIntervalTimer(float interval, CallBack<> action,
                                                                 CallBack<> completedHandler, bool atOnce) {
  auto timer = std::make_shared<IntervalTimer>();
  timer->interval = interval;
  timer->action = std::move(action);
  timer->completedHandler = std::move(completedHandler);
  timer->atOnce = atOnce;
  timer->listIndex_ = intervalTimers_.size();
  intervalTimers_.push_back(timer);
  return timer;
}

template <class List>
void TimerManager::Remove(List& list, const BaseTimer* timer) {
  size_t at = timer->listIndex_;
  if (at >= list.size() || list[at].get() != timer) return;
  list[at].reset();
  ++holeCount_;
  if (walking_ == 0 && holeCount_ > timers_.size() + intervalTimers_.size() - holeCount_) Compact();
}

template <class List>
void TimerManager::RemoveEvery(List& list) {
  for (auto& t : list)
    if (t) {
      t.reset();
      ++holeCount_;
    }
  if (walking_ == 0) Compact();
}

void TimerManager::Compact() {
  auto squeeze = [](auto& list) {
    size_t out = 0;
    for (auto& t : list) {
      if (!t) continue;
      t->listIndex_ = out;
      if (&list[out] != &t) list[out] = std::move(t);
      ++out;
    }
    list.resize(out);
  };
  squeeze(timers_);
  squeeze(intervalTimers_);
  holeCount_ = 0;
}

const std::vector<std::shared_ptr<Timer>>& TimerManager::timerList() {
  if (walking_ == 0 && holeCount_) Compact();
  return timers_;
}

const std::vector<std::shared_ptr<IntervalTimer>>& TimerManager::intervalTimerList() {
  if (walking_ == 0 && holeCount_) Compact();
  return intervalTimers_;
}

void TimerManager::RemoveTimer(const std::shared_ptr<BaseTimer>& timer) {
  if (!timer) return;
  if (dynamic_cast<const Timer*>(timer.get()))
    Remove(timers_, timer.get());
  else if (dynamic_cast<const IntervalTimer*>(timer.get()))
    Remove(intervalTimers_, timer.get());
}

void TimerManager::RemoveAllTimer() { RemoveEvery(timers_); }
void TimerManager::RemoveAllIntervalTimer() { RemoveEvery(intervalTimers_); }

void TimerManager::RemoveAll() {
  RemoveAllTimer();
  RemoveAllIntervalTimer();
}

void TimerManager::TimeScale(float value) {
  timeScale = value;
  engine::Time::timeScale(value);
  if (const auto& networkTimeScale = CoreJoins::Get().networkTimeScale) networkTimeScale(value);
}

void TimerManager::CheckCompleted(BaseTimer& timer) {
  timer.curExectueCount(engine::wrap::Add(timer.curExectueCount(), 1));
  if (timer.isCompleted() && timer.completedHandler) timer.completedHandler();
}

void TimerManager::RunTimers(Pass pass) {
  TimerWalk walk(*this);
  // The length is read anew at each step: timers created by an action run in this same pass.
  for (size_t i = 0; i < timers_.size(); ++i) {
    // Held for the step: an action may remove its own timer, which is still counted for that call.
    std::shared_ptr<Timer> timer = timers_[i];
    if (!timer || !timer->isStart || timer->isCompleted()) continue;
    const CallBack<>& action = pass == Pass::Frame   ? timer->update
                               : pass == Pass::Fixed ? timer->fixedUpdate
                                                     : timer->lateUpdate;
    if (action) action();
    CheckCompleted(*timer);
  }
}

void TimerManager::RunIntervalTimers() {
  TimerWalk walk(*this);
  for (size_t i = 0; i < intervalTimers_.size(); ++i) {
    std::shared_ptr<IntervalTimer> timer = intervalTimers_[i];
    if (!timer || !timer->isStart || timer->isCompleted()) continue;
    if (timer->atOnce && !timer->atOnceCompleted) {
      timer->atOnceCompleted = true;
      if (timer->action) timer->action();
      CheckCompleted(*timer);
      // Removed by its own first call: it is not run again in this pass.
      if (intervalTimers_[i] != timer) continue;
    }
    if (timer->isCompleted()) continue;
    const float now = engine::Time::time();
    if (timer->time == -1) timer->time = now;
    if (now - timer->time >= timer->interval) {
      // The next interval begins in the pass after this call, not at it.
      timer->time = -1;
      if (timer->action) timer->action();
      CheckCompleted(*timer);
    }
  }
}

void TimerManager::OnFrame() {
  RunTimers(Pass::Frame);
  RunIntervalTimers();
}

void TimerManager::OnFixedStep() { RunTimers(Pass::Fixed); }

void TimerManager::OnLateFrame() { RunTimers(Pass::Late); }

}  // namespace varel::game
