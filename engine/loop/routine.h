#pragma once
// Routines: frame-stepped C++20 coroutines that run on a component.
//
//   Routine Blink() {
//     for (;;) { Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   RoutineHandle h = StartRoutine(Blink());
//
// Starting runs the first step at once, before StartRoutine returns. Waits resume in the Routines phase
// (WaitEndOfFrame in the EndOfFrame phase); routines resumed in one phase run in the order they were
// started, and one started during a phase is not resumed again in that phase. A suspension resumes no
// earlier than the next frame, except for conditions, async operations and tasks, which are checked at
// each Routines phase and do not suspend when already satisfied.
//
// A routine ends when it returns, when it is stopped, when its component is destroyed or when its
// component's object is deactivated; disabling the component alone does not end it. Ending destroys the
// coroutine frame (nested routines included); a routine stopped from inside runs on to its next co_await.
// An exception escaping a routine (or a nested one) is logged as an error and ends that routine only.
//
// A coroutine lambda's captures live in the lambda object: keep the lambda alive while its routine runs,
// or pass what it needs as parameters.
//
// g++ 12: a full-expression holding a co_await must not build an aggregate temporary that owns something
// (`Options{name}` of a struct without constructors, a braced argument): it is destroyed twice. Name it
// in a statement of its own first, or give the type a constructor.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/loop/task.h"

namespace engine {

class Component;
class Routine;

namespace detail {

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

void RoutineWaitFrames(RoutinePromise& p, int32_t frames);
void RoutineWaitTime(RoutinePromise& p, float seconds, bool scaled);
void RoutineWaitEndOfFrame(RoutinePromise& p);
// `check` is called with `ctx` at each Routines phase until it returns true.
void RoutineWaitCheck(RoutinePromise& p, bool (*check)(void*), void* ctx);
bool RoutineAwaitChild(RoutineCoro parent, RoutineCoro& child);
std::coroutine_handle<> RoutineFinish(RoutineCoro h) noexcept;
void RoutineFailed(RoutinePromise& p) noexcept;

struct RoutineFinal {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(RoutineCoro h) noexcept { return RoutineFinish(h); }
  void await_resume() const noexcept {}
};

template <class A>
concept RoutineAwaitable =
    std::is_base_of_v<RoutineWait, std::remove_cvref_t<A>> || std::is_same_v<std::remove_cvref_t<A>, Routine>;

template <class A>
struct TaskValue {
  static constexpr bool kIsTask = false;
};
template <class T>
struct TaskValue<Task<T>> {
  static constexpr bool kIsTask = true;
  using type = T;
};

struct RoutinePromise {
  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  RoutineFinal final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { RoutineFailed(*this); }
  template <class A>
  decltype(auto) await_transform(A&& a);

  uint32_t slot = UINT32_MAX;  // the runner's slot, shared along a chain of nested routines
  RoutineCoro parent;          // the routine awaiting this one
  bool inlineStep = false;     // running its first step inside the parent's co_await
};

}  // namespace detail

// The coroutine type. A routine that is never started is destroyed with this object.
class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;
  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const noexcept { return static_cast<bool>(h_); }

  // Awaiting a routine runs it nested: its first step at once, the awaiting routine resuming right when
  // it ends, in the same phase.
  struct Nested : detail::RoutineWait {
    detail::RoutineCoro child;
    explicit Nested(detail::RoutineCoro c) noexcept : child(c) {}
    Nested(Nested&& o) noexcept : child(std::exchange(o.child, {})) {}
    ~Nested() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(detail::RoutineCoro parent) { return detail::RoutineAwaitChild(parent, child); }
    void await_resume() const noexcept {}
  };
  Nested operator co_await() && noexcept { return Nested(std::exchange(h_, {})); }

 private:
  friend struct detail::RoutinePromise;
  friend struct RoutineRunner;
  explicit Routine(detail::RoutineCoro h) noexcept : h_(h) {}
  detail::RoutineCoro h_;
};

// A weak handle to a started routine. True when it names a started routine (like a reference that is
// not null), whether or not that routine still runs; running() tells.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const noexcept;
  explicit operator bool() const noexcept { return serial_ != 0; }
  void reset() noexcept { *this = {}; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend struct RoutineRunner;
  RoutineHandle(uint32_t slot, uint64_t serial) noexcept : slot_(slot), serial_(serial) {}
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;
};

// Resumes in the next frame's Routines phase.
struct NextFrame : detail::RoutineWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitFrames(h.promise(), 1); }
  void await_resume() const noexcept {}
};

// Resumes in the Routines phase `frames` frames later (0 or less: no suspension).
struct WaitFrames : detail::RoutineWait {
  int32_t frames;
  explicit WaitFrames(int32_t n) noexcept : frames(n) {}
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitFrames(h.promise(), frames); }
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of scaled game time have passed (frozen at time scale 0); never in the frame
// it began waiting.
struct WaitSeconds : detail::RoutineWait {
  float seconds;
  explicit WaitSeconds(float s) noexcept : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitTime(h.promise(), seconds, true); }
  void await_resume() const noexcept {}
};

// The same in unscaled time.
struct WaitUnscaled : detail::RoutineWait {
  float seconds;
  explicit WaitUnscaled(float s) noexcept : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitTime(h.promise(), seconds, false); }
  void await_resume() const noexcept {}
};

// Resumes in the EndOfFrame phase: of this frame while it is before that phase, else of the next.
struct WaitEndOfFrame : detail::RoutineWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitEndOfFrame(h.promise()); }
  void await_resume() const noexcept {}
};

// Resumes once the condition holds: tried at the co_await, then once each frame in the Routines phase.
// An exception from the condition ends the routine like one from its body.
template <class F>
struct WaitUntil : detail::RoutineWait {
  F cond;
  explicit WaitUntil(F f) : cond(std::move(f)) {}
  bool await_ready() { return static_cast<bool>(cond()); }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitCheck(h.promise(), &Check, this); }
  void await_resume() const noexcept {}
  static bool Check(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->cond()); }
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// Resumes once the condition stops holding.
template <class F>
struct WaitWhile : detail::RoutineWait {
  F cond;
  explicit WaitWhile(F f) : cond(std::move(f)) {}
  bool await_ready() { return !static_cast<bool>(cond()); }
  void await_suspend(detail::RoutineCoro h) { detail::RoutineWaitCheck(h.promise(), &Check, this); }
  void await_resume() const noexcept {}
  static bool Check(void* self) { return !static_cast<bool>(static_cast<WaitWhile*>(self)->cond()); }
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

namespace detail {

// co_await std::shared_ptr<AsyncOperation>: no suspension when done (or null), else resumes in the first
// Routines phase that finds it done.
struct RoutineOperationAwaiter : RoutineWait {
  std::shared_ptr<AsyncOperation> op;
  explicit RoutineOperationAwaiter(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  bool await_ready() const noexcept { return !op || OperationDone(op.get()); }
  void await_suspend(RoutineCoro h) { RoutineWaitCheck(h.promise(), &Check, op.get()); }
  void await_resume() const noexcept {}
  static bool Check(void* op) { return OperationDone(static_cast<const AsyncOperation*>(op)); }
};

// co_await a Task: like an operation, with the task's result (or its exception, which ends the routine).
template <class T, bool Move>
struct RoutineTaskAwaiter : RoutineWait {
  Task<T>& task;
  explicit RoutineTaskAwaiter(Task<T>& t) noexcept : task(t) {}
  bool await_ready() const noexcept { return !task.valid() || task.IsCompleted(); }
  void await_suspend(RoutineCoro h) { RoutineWaitCheck(h.promise(), &Check, &task); }
  decltype(auto) await_resume() const {
    if constexpr (std::is_void_v<T>)
      task.Result();
    else if constexpr (Move)
      return T(std::move(task.Result()));
    else
      return T(task.Result());
  }
  static bool Check(void* t) { return static_cast<Task<T>*>(t)->IsCompleted(); }
};

template <class A>
decltype(auto) RoutinePromise::await_transform(A&& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (TaskValue<D>::kIsTask) {
    return RoutineTaskAwaiter<typename TaskValue<D>::type, !std::is_lvalue_reference_v<A>>(a);
  } else if constexpr (std::is_convertible_v<A, std::shared_ptr<AsyncOperation>> &&
                       !std::is_same_v<D, std::nullptr_t>) {
    return RoutineOperationAwaiter(std::shared_ptr<AsyncOperation>(std::forward<A>(a)));
  } else {
    static_assert(
        RoutineAwaitable<A>,
        "a routine awaits NextFrame, WaitFrames, WaitSeconds, WaitUnscaled, WaitEndOfFrame, WaitUntil, "
        "WaitWhile, a Routine, a Task or a std::shared_ptr<AsyncOperation>");
    return std::forward<A>(a);
  }
}

inline Routine RoutinePromise::get_return_object() noexcept {
  return Routine(RoutineCoro::from_promise(*this));
}

}  // namespace detail

// Starts `routine` on `owner` and runs its first step at once. On a null, destroyed or inactive owner it
// logs an error and returns an empty handle.
RoutineHandle StartRoutine(Component* owner, Routine routine);
// Ends the routine (after its current step when it is running now); nothing for an ended one.
void StopRoutine(const RoutineHandle& handle);
// Ends every routine of every component.
void StopAllRoutines();
// Routines that have not ended.
size_t RoutineCount();

}  // namespace engine
