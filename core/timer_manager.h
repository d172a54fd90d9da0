#pragma once
// Frame-driven timers and the game's time-scale switch.
//
// A Timer calls up to three actions, one in each of the per-frame, fixed-step and late passes; an
// IntervalTimer calls one action every `interval` seconds of scaled game time. Both count executions and
// may complete after `executeSum` of them. Main thread only.
//
// Exceptions from timer actions are not caught here: they end the pass (the engine's hook guard reports
// them) and every timer runs again in its next pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

class BaseTimer {
 public:
  virtual ~BaseTimer() = default;

  // Executions that complete the timer; -1 means endless.
  int32_t executeSum = -1;

  int32_t curExectueCount() const { return _curExectueCount; }
  // An endless timer's count never moves: it stores 0 whatever it is given.
  void curExectueCount(int32_t value) { _curExectueCount = executeSum == -1 ? 0 : value; }

  // A stopped timer is skipped by every pass.
  bool isStart = true;
  // Called once, at the execution that completes the timer.
  CallBack<> completedHandler;

  bool isCompleted() const { return _curExectueCount == executeSum; }

 private:
  friend class TimerManager;
  int32_t _curExectueCount = 0;
  // Where the timer sits in its manager's list, so that removing it needs no search.
  size_t listIndex_ = 0;
};

class Timer : public BaseTimer {
 public:
  CallBack<> update;
  CallBack<> fixedUpdate;
  CallBack<> lateUpdate;
};

class IntervalTimer : public BaseTimer {
 public:
  // Seconds of scaled game time between calls.
  float interval = 0;
  CallBack<> action;
  // Also call the action in the first pass that sees the timer running.
  bool atOnce = false;
  bool atOnceCompleted = false;
  // Scaled game time at which the running interval began; -1 while none runs.
  float time = -1;
};

class TimerManager : public SingleMonoBehaviour<TimerManager> {
 public:
  // In creation order. While a pass walks a list, removed entries read null until the pass ends.
  const std::vector<std::shared_ptr<Timer>>& timerList();
  const std::vector<std::shared_ptr<IntervalTimer>>& intervalTimerList();
  float timeScale = 1;

  void Init();

  // Started and endless; appended to timerList.
  std::shared_ptr<Timer> CreateTimer(CallBack<> updateHandler = {}, CallBack<> fixedUpdateHandler = {},
                                     CallBack<> lateUpdateHandler = {}, CallBack<> completedHandler = {});
  // Started, endless, no interval running yet; appended to intervalTimerList.
  std::shared_ptr<IntervalTimer> CreateIntervalTimer(float interval, CallBack<> action = {},
                                                     CallBack<> completedHandler = {}, bool atOnce = false);

  // Immediate; null or a timer not in its list does nothing.
  void RemoveTimer(const std::shared_ptr<BaseTimer>& timer);
  void RemoveAllTimer();
  void RemoveAllIntervalTimer();
  void RemoveAll();

  float TimeScale() const { return timeScale; }
  // Sets the manager's value, the engine's time scale and the network client's copy together (the client
  // sits above this layer: CoreJoins::networkTimeScale writes its copy).
  void TimeScale(float value);

  // Counts one execution; calls the completion action when that completes the timer.
  void CheckCompleted(BaseTimer& timer);

  void OnFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;

 private:
  enum class Pass { Frame, Fixed, Late };
  void RunTimers(Pass pass);
  void RunIntervalTimers();
  template <class List>
  void Remove(List& list, const BaseTimer* timer);
  template <class List>
  void RemoveEvery(List& list);
  void Compact();

  // Removed timers leave holes (null), so a removal costs the same however many timers run; the holes go
  // when no pass walks the lists and someone reads them, or when they outnumber the timers.
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<IntervalTimer>> intervalTimers_;
  size_t holeCount_ = 0;
  // Passes under way (a pass may, in principle, start inside another's action).
  int walking_ = 0;
  friend struct TimerWalk;
};

}  // namespace varel::game
