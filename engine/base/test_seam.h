#pragma once
// A test seam: a hook that the client itself never sets, where a test (or the headless run's driver, which
// watches the client as a player would) puts its own behaviour for a scope. Unlike a join it is not listed,
// never required and never filled by the wiring step; it is set only through a ScopedSeam, which puts the
// previous callable back when it ends, so no setting outlives its owner.
#include <functional>
#include <utility>

namespace engine {

template <class F>
class TestSeam;

template <class S>
class ScopedSeam;

template <class R, class... A>
class TestSeam<R(A...)> {
 public:
  using Callable = std::function<R(A...)>;

  TestSeam() = default;
  TestSeam(const TestSeam&) = delete;
  TestSeam& operator=(const TestSeam&) = delete;

  explicit operator bool() const { return static_cast<bool>(fn_); }
  R operator()(A... args) const { return fn_(std::forward<A>(args)...); }
  // The callable alone, for a caller that may see the seam emptied while it runs.
  const Callable& callable() const { return fn_; }

 private:
  friend class ScopedSeam<TestSeam>;
  Callable fn_;
};

template <class S>
class ScopedSeam {
 public:
  template <class G>
  ScopedSeam(S& seam, G&& callable) : seam_(seam), saved_(std::move(seam.fn_)) {
    seam_.fn_ = typename S::Callable(std::forward<G>(callable));
  }
  ~ScopedSeam() { seam_.fn_ = std::move(saved_); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  S& seam_;
  typename S::Callable saved_;
};

template <class S, class G>
ScopedSeam(S&, G&&) -> ScopedSeam<S>;

}  // namespace engine
