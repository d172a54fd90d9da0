#pragma once
// Async tasks: C++20 coroutines for asynchronous code, resumed only on the main loop.
//
// A Task starts at once and runs synchronously until its first suspension (eager), like the async
// methods the client's code is written in. Awaiting a Task inside a Task delivers its result, or rethrows
// its exception at the co_await. Waits resume in the Routines phase of the frame loop: completions of
// completion sources first, then the routines' waits, then the tasks'.
//
// Tasks are not bound to components: nothing stops a task but its own completion, and dropping the Task
// object lets it run on by itself. A task that captures a component must check it with IsAlive after each
// co_await. Tasks are created, awaited and dropped on the main thread (making one elsewhere throws
// MainThreadError); only a TaskCompletionSource may be completed from any thread.
//
// An exception nobody observes (by co_await, Result() or Exception()) is logged as an error when the task
// is let go: StartDetached is the way to say so on purpose.
//
// g++ 12: a full-expression holding a co_await must not build an aggregate temporary that owns something
// (`Options{name}` of a struct without constructors, a braced argument): it is destroyed twice. Name it
// in a statement of its own first, or give the type a constructor.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class AsyncOperation;
template <class T = void>
class Task;

// Using a task in a state that does not allow it: the result of an unfinished or empty task, a second
// awaiter on one task, a completion source completed twice.
class TaskStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {

// Base of the awaitables that only routines understand (engine/loop/routine.h).
struct RoutineWait {};

class TaskBase;
struct TaskPromiseBase;

bool OperationDone(const AsyncOperation* op) noexcept;
void TaskWaitNextFrame(std::coroutine_handle<> h);
void TaskWaitTime(std::coroutine_handle<> h, float seconds, bool scaled);
void TaskWaitOperation(std::coroutine_handle<> h, const AsyncOperation* op);
std::coroutine_handle<> TaskFinish(TaskPromiseBase& p, std::coroutine_handle<> self) noexcept;
void ReleaseTask(TaskPromiseBase* p) noexcept;
// Destroys every task frame that has not completed (engine reset).
void ResetTasks();

struct TaskFinal {
  bool await_ready() const noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    return TaskFinish(h.promise(), h);
  }
  void await_resume() const noexcept {}
};

// Awaiters that own something have constructors: g++ 12 destroys an aggregate-initialised temporary
// twice when it sits in a full-expression with a co_await.
struct TaskOperationAwaiter {
  explicit TaskOperationAwaiter(std::shared_ptr<AsyncOperation> o) noexcept : op(std::move(o)) {}
  std::shared_ptr<AsyncOperation> op;
  bool await_ready() const noexcept { return !op || OperationDone(op.get()); }
  void await_suspend(std::coroutine_handle<> h) { TaskWaitOperation(h, op.get()); }
  void await_resume() const noexcept {}
};

struct TaskPromiseBase {
  // Throws MainThreadError off the main thread.
  TaskPromiseBase();
  ~TaskPromiseBase();
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

  std::suspend_never initial_suspend() const noexcept { return {}; }
  TaskFinal final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }

  template <class A>
  decltype(auto) await_transform(A&& a) {
    using D = std::remove_cvref_t<A>;
    static_assert(!std::is_base_of_v<RoutineWait, D>,
                  "routine waits are for routines; in a task use Delay, DelayUnscaled or Yield");
    if constexpr (std::is_convertible_v<A, std::shared_ptr<AsyncOperation>> &&
                  !std::is_same_v<D, std::nullptr_t>)
      return TaskOperationAwaiter(std::shared_ptr<AsyncOperation>(std::forward<A>(a)));
    else
      return std::forward<A>(a);
  }

  std::coroutine_handle<> self;
  std::coroutine_handle<> continuation;  // the one awaiter, resumed at completion
  std::exception_ptr error;
  TaskBase* owner = nullptr;  // the Task object, null once let go
  TaskPromiseBase* prevLive = nullptr;
  TaskPromiseBase* nextLive = nullptr;
  bool completed = false;
  bool detached = false;
  bool observed = false;
};

template <class T>
struct TaskPromise : TaskPromiseBase {
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  std::optional<T> value;
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

// Task awaited inside a task: resumed by the awaited task's completion (symmetric transfer).
template <class T, bool Move>
struct TaskAwaiter {
  TaskPromise<T>* p;
  bool await_ready() const {
    if (p && !p->completed && p->continuation)
      throw TaskStateError("a task can have only one awaiter at a time");
    return !p || p->completed;
  }
  void await_suspend(std::coroutine_handle<> h) noexcept { p->continuation = h; }
  decltype(auto) await_resume() const {
    if (!p) throw TaskStateError("awaited an empty task");
    p->observed = true;
    if (p->error) std::rethrow_exception(p->error);
    if constexpr (std::is_void_v<T>)
      return;
    else if constexpr (Move)
      return T(std::move(*p->value));
    else
      return T(*p->value);
  }
};

class TaskBase {
 public:
  // False for a moved-from or default task.
  bool valid() const noexcept { return promise_ != nullptr; }
  // Finished, with a result or an exception.
  bool IsCompleted() const noexcept { return promise_ && promise_->completed; }
  bool IsFaulted() const noexcept { return promise_ && promise_->completed && promise_->error; }
  // The exception it ended with (null while running or on success); counts as observed.
  std::exception_ptr Exception() const noexcept {
    if (!promise_ || !promise_->completed) return nullptr;
    promise_->observed = true;
    return promise_->error;
  }

 protected:
  TaskBase() = default;
  explicit TaskBase(TaskPromiseBase* p) noexcept : promise_(p) { p->owner = this; }
  TaskBase(TaskBase&& o) noexcept : promise_(std::exchange(o.promise_, nullptr)) {
    if (promise_) promise_->owner = this;
  }
  TaskBase& operator=(TaskBase&& o) noexcept {
    if (this != &o) {
      ReleaseTask(promise_);
      promise_ = std::exchange(o.promise_, nullptr);
      if (promise_) promise_->owner = this;
    }
    return *this;
  }
  ~TaskBase() { ReleaseTask(promise_); }

  // Throws unless completed; rethrows its exception.
  void Check() const {
    if (!promise_) throw TaskStateError("the result of an empty task");
    if (!promise_->completed) throw TaskStateError("the result of a task that has not finished");
    promise_->observed = true;
    if (promise_->error) std::rethrow_exception(promise_->error);
  }

  friend void ResetTasks();
  TaskPromiseBase* promise_ = nullptr;
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task : public detail::TaskBase {
  static_assert(!std::is_reference_v<T>, "a task returns a value");

 public:
  using promise_type = detail::TaskPromise<T>;
  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;

  // The result; throws TaskStateError unless completed, rethrows the task's exception.
  std::add_lvalue_reference_t<T> Result() {
    Check();
    if constexpr (!std::is_void_v<T>) return *static_cast<promise_type*>(promise_)->value;
  }

  auto operator co_await() & noexcept { return detail::TaskAwaiter<T, false>{typed()}; }
  auto operator co_await() && noexcept { return detail::TaskAwaiter<T, true>{typed()}; }

 private:
  friend struct detail::TaskPromise<T>;
  explicit Task(promise_type* p) noexcept : TaskBase(p) {}
  promise_type* typed() const noexcept { return static_cast<promise_type*>(promise_); }
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  self = std::coroutine_handle<TaskPromise>::from_promise(*this);
  return Task<T>(this);
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  self = std::coroutine_handle<TaskPromise>::from_promise(*this);
  return Task<void>(this);
}

struct TaskTimeAwaiter {
  float seconds;
  bool scaled;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { TaskWaitTime(h, seconds, scaled); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the Routines phase of the next frame.
struct Yield {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { detail::TaskWaitNextFrame(h); }
  void await_resume() const noexcept {}
};

// Completes once `seconds` of scaled game time have passed (frozen at time scale 0), checked in the
// Routines phase; a delay of 0 or less completes at the next frame's check.
Task<void> Delay(float seconds);
// The same in unscaled time.
Task<void> DelayUnscaled(float seconds);
// Completes in the next frame's Routines phase.
Task<void> NextFrameTask();

// Completes when every task has; rethrows the first exception in list order, once all are done.
Task<void> WhenAll(std::vector<Task<void>> tasks);
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> out;
  out.reserve(tasks.size());
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      out.push_back(co_await std::move(t));
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return out;
}

// Fire and forget: the task runs on by itself; an exception it ends with is logged as an error.
void StartDetached(Task<void> task);

namespace detail {

struct SourceWaiter {
  std::coroutine_handle<> h;
  uint32_t epoch;
};
SourceWaiter MakeSourceWaiter(std::coroutine_handle<> h);
// Hands the waiters to the Routines phase, from whichever thread completes.
void ResumeSourceWaiters(std::vector<SourceWaiter> waiters);

template <class T>
struct SourceState {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  std::mutex mu;
  bool done = false;
  std::optional<Stored> value;
  std::exception_ptr error;
  std::vector<SourceWaiter> waiters;

  template <class F>
  bool TryComplete(F&& store) {
    std::vector<SourceWaiter> taken;
    {
      std::lock_guard lock(mu);
      if (done) return false;
      store();
      done = true;
      taken.swap(waiters);
    }
    if (!taken.empty()) ResumeSourceWaiters(std::move(taken));
    return true;
  }
};

template <class T>
struct SourceAwaiter {
  explicit SourceAwaiter(std::shared_ptr<SourceState<T>> state) noexcept : s(std::move(state)) {}
  std::shared_ptr<SourceState<T>> s;
  bool await_ready() const {
    std::lock_guard lock(s->mu);
    return s->done;
  }
  bool await_suspend(std::coroutine_handle<> h) {
    SourceWaiter w = MakeSourceWaiter(h);
    std::lock_guard lock(s->mu);
    if (s->done) return false;
    s->waiters.push_back(w);
    return true;
  }
  T await_resume() const {
    std::lock_guard lock(s->mu);
    if (s->error) std::rethrow_exception(s->error);
    if constexpr (!std::is_void_v<T>) return *s->value;
  }
};

template <class T>
Task<T> AwaitSource(std::shared_ptr<SourceState<T>> s) {
  if constexpr (std::is_void_v<T>)
    co_await SourceAwaiter<T>(std::move(s));
  else
    co_return co_await SourceAwaiter<T>(std::move(s));
}

}  // namespace detail

// A task completed by hand. Copies share one completion; it may be completed from any thread (create it
// on the main thread). Every task() of it sees the same result, copied. Completing never resumes a waiter
// inside the caller: waiters resume in the next pass of the Routines phase (this frame's, when completed
// before or during it), so the code that completes may go on using what a waiter would destroy.
template <class T = void>
class TaskCompletionSource {
  using State = detail::SourceState<T>;
  using Stored = typename State::Stored;

 public:
  TaskCompletionSource() : state_(std::make_shared<State>()) {}

  // A new task that completes with this source.
  Task<T> task() const { return detail::AwaitSource<T>(state_); }
  bool IsCompleted() const {
    std::lock_guard lock(state_->mu);
    return state_->done;
  }

  bool TrySetResult(Stored value) requires(!std::is_void_v<T>) {
    return state_->TryComplete([&] { state_->value.emplace(std::move(value)); });
  }
  bool TrySetResult() requires std::is_void_v<T> {
    return state_->TryComplete([&] { state_->value.emplace(); });
  }
  bool TrySetException(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("TrySetException needs an exception");
    return state_->TryComplete([&] { state_->error = std::move(error); });
  }
  // As the Try forms, but completing twice throws TaskStateError.
  void SetResult(Stored value) requires(!std::is_void_v<T>) {
    if (!TrySetResult(std::move(value))) Twice();
  }
  void SetResult() requires std::is_void_v<T> {
    if (!TrySetResult()) Twice();
  }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(std::move(error))) Twice();
  }

 private:
  [[noreturn]] static void Twice() { throw TaskStateError("the completion source is already completed"); }
  std::shared_ptr<State> state_;
};

}  // namespace engine
