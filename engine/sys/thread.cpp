/*
 * Runs a body on a system thread and lets its owner ask it to stop. Flag, body and running mark
 * sit in one State shared by the Thread and the running lambda, so either may go first. Stopping
 * is cooperative: the body has to test the flag or sleep on it.
 */
#include "engine/sys/thread.h"

#include <pthread.h>

#include <exception>
#include <utility>

#include "engine/base/log.h"

namespace engine::sys {

void StopFlag::Stop() {
  {
    // Set under the lock, so a sleeper cannot miss the change between testing the flag and
    // starting to wait.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

bool StopFlag::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool StopFlag::SleepFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, false after a full time-out, hence the negation.
  return !wake_.wait_for(lock, duration, [this] { return stopped_; });
}

Thread::Thread(std::string name, Body body) : name_(std::move(name)), state_(std::make_shared<State>()) {
  state_->body = std::move(body);
}

Thread::~Thread() {
  RequestStop();
  Join();
}

Thread::Thread(Thread&& other) noexcept
    : name_(std::move(other.name_)),
      state_(std::move(other.state_)),
      thread_(std::move(other.thread_)),
      started_(std::exchange(other.started_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // Assigning over a joinable std::thread would terminate the process, so the old thread is
    // ended first.
    RequestStop();
    Join();
    name_ = std::move(other.name_);
    state_ = std::move(other.state_);
    thread_ = std::move(other.thread_);
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

void Thread::Start() {
  if (started_ || !state_) return;
  started_ = true;
  // Set before the thread exists, so Running does not read false while the body has yet to begin.
  state_->running = true;
  // The system thread holds the state itself, so an abandoned thread keeps its flag and body alive.
  thread_ = std::thread([state = state_, name = name_] {
    SetCurrentThreadName(name);
    try {
      state->body(state->stop);
    } catch (const std::exception& e) {
      console::Error("thread " + name + " ended by an exception: " + e.what());
    }
    state->running = false;
  });
}

bool Thread::Running() const { return state_ && state_->running; }

void Thread::RequestStop() {
  if (state_) state_->stop.Stop();
}

bool Thread::StopRequested() const { return state_ && state_->stop.Stopped(); }

void Thread::Join() {
  if (!thread_.joinable()) return;
  // A thread cannot join itself; detaching leaves thread_ free to be destroyed.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void Thread::Abandon() {
  RequestStop();
  if (thread_.joinable()) thread_.detach();
  state_.reset();
  started_ = false;
  name_.clear();
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void SetCurrentThreadName(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace engine::sys
