#pragma once
// Named threads with a stop flag, and sleeps that a stop request cuts short.
//
// A Thread is made first and started later (a connection makes its threads at its first reset and starts
// some of them only once a connect succeeds). Destroying a Thread that still runs asks it to stop and joins
// it; Abandon lets a thread that may be blocked (in a connect, in a sleep) run out on its own instead.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine::sys {

// Shared by a thread and whoever may stop it; outlives both while either holds it.
class StopFlag {
 public:
  void Stop();
  bool Stopped() const;
  // Sleeps for `duration` unless stopped first. True when the whole time passed, false when the flag was
  // (or already is) set.
  bool SleepFor(std::chrono::milliseconds duration);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

class Thread {
 public:
  using Body = std::function<void(StopFlag& stop)>;

  Thread() = default;
  // Made, not started. The name is given to the system thread too (cut to its 15-byte limit).
  Thread(std::string name, Body body);
  ~Thread();
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs the body on a new system thread; a second call does nothing. An exception escaping the body is
  // written to the console log as an error and ends the thread.
  void Start();
  bool Started() const { return started_; }
  // True from Start until the body has returned.
  bool Running() const;
  const std::string& Name() const { return name_; }

  void RequestStop();
  bool StopRequested() const;
  // Waits for the body to return; does nothing when not started, already joined or abandoned. Called on
  // the thread itself (a body that drops its own Thread) it lets the thread go instead.
  void Join();
  // Sets the stop flag and lets the thread end by itself, unowned: whatever it shares with its owner must
  // be kept alive by the body's own captures. After this the Thread is empty.
  void Abandon();

  std::shared_ptr<StopFlag> Flag() const { return state_ ? std::shared_ptr<StopFlag>(state_, &state_->stop) : nullptr; }

 private:
  struct State {
    StopFlag stop;
    Body body;
    std::atomic<bool> running{false};
  };
  std::string name_;
  std::shared_ptr<State> state_;
  std::thread thread_;
  bool started_ = false;
};

// Plain sleep of the calling thread.
void SleepFor(std::chrono::milliseconds duration);
// Names the calling thread for debuggers and the system's thread list (cut to 15 bytes).
void SetCurrentThreadName(const std::string& name);

}  // namespace engine::sys
