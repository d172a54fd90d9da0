#pragma once
// A join is a hook a lower layer declares for a higher one to fill: the lower layer names it and says whether
// the client needs it filled (Required) or may leave it empty (Optional); the top fills the joins in one wiring
// step at start-up, and then asks which required ones are still empty (`joins::MissingRequired`), refusing to
// start if any are. A join behaves as the std::function it holds: assign a callable to fill it, call it, test it.
//
// Each wiring function opens a `joins::WiringStep` named after itself: a join filled inside one records that
// step as its filler, and a join one step filled that another step fills again is an error naming both, so two
// answers to one question cannot both be wired. Fills outside a step (a test's scoped replacement) are not
// recorded.
//
// Declarations register themselves, so a join must live as long as the program (a namespace-scope or static
// member object, or a member of one) and be constructed before the check runs: the check sees only joins that
// exist. Copies (a test's saved set) hold the callable only and are not declarations.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class JoinNeed { Required, Optional };

class JoinBase {
 public:
  const std::string& name() const { return name_; }
  JoinNeed need() const { return need_; }
  // The source file that declares it, from the tree's root.
  const std::string& declaredIn() const { return declaredIn_; }
  // The wiring step that filled it; empty when none has.
  const std::string& filledBy() const { return filledBy_; }
  virtual bool filled() const = 0;

 protected:
  JoinBase(std::string name, JoinNeed need, const char* declaringFile);
  JoinBase(const JoinBase& other) : name_(other.name_), need_(other.need_), declaredIn_(other.declaredIn_) {}
  JoinBase& operator=(const JoinBase&) { return *this; }
  virtual ~JoinBase();
  // Before a callable goes in: inside a wiring step, records the step or fails if another step filled it.
  void Filling();

 private:
  std::string name_;
  JoinNeed need_;
  std::string declaredIn_;
  std::string filledBy_;
  bool declared_ = false;
};

template <class F, JoinNeed N>
class Join;

template <class R, class... A, JoinNeed N>
class Join<R(A...), N> final : public JoinBase, public std::function<R(A...)> {
  using Fn = std::function<R(A...)>;

 public:
  using Callable = Fn;
  // __builtin_FILE rather than std::source_location, which clang 14 (the fuzzing build's) lacks with libstdc++.
  explicit Join(std::string name, const char* declaringFile = __builtin_FILE())
      : JoinBase(std::move(name), N, declaringFile) {}
  Join(const Join& other) : JoinBase(other), Fn(static_cast<const Fn&>(other)) {}
  Join& operator=(const Join& other) {
    if (other.filled()) Filling();
    Fn::operator=(static_cast<const Fn&>(other));
    return *this;
  }
  Join& operator=(std::nullptr_t) {
    Fn::operator=(nullptr);
    return *this;
  }
  template <class G>
    requires(!std::is_same_v<std::decay_t<G>, Join> && std::is_constructible_v<Fn, G>)
  Join& operator=(G&& callable) {
    Fn fn(std::forward<G>(callable));
    if (fn) Filling();
    Fn::operator=(std::move(fn));
    return *this;
  }
  bool filled() const override { return static_cast<bool>(static_cast<const Fn&>(*this)); }
  // The callable alone, to keep and put back.
  const Fn& callable() const { return *this; }
};

template <class F>
using RequiredJoin = Join<F, JoinNeed::Required>;
template <class F>
using OptionalJoin = Join<F, JoinNeed::Optional>;

namespace joins {
// Every declared join, in no particular order (tests and the developer panels list them).
std::vector<const JoinBase*> All();
// The names of the required joins still empty, sorted.
std::vector<std::string> MissingRequired();
// The joins as a Markdown table sorted by name: name, need, declared in, filled by.
std::string Table();

// Marks the wiring function running for its scope; steps nest, the innermost is the filler.
class WiringStep {
 public:
  explicit WiringStep(const char* name);
  ~WiringStep();
  WiringStep(const WiringStep&) = delete;
  WiringStep& operator=(const WiringStep&) = delete;

 private:
  const char* outer_;
};
}  // namespace joins

}  // namespace engine
