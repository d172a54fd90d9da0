#pragma once
// A join is a hook a lower layer declares for a higher one to fill: the lower layer names it and says whether
// the client needs it filled (Required) or may leave it empty (Optional); the top fills the joins in one wiring
// step at start-up, and then asks which required ones are still empty (`joins::MissingRequired`), refusing to
// start if any are. A join behaves as the std::function it holds: assign a callable to fill it, call it, test it.
//
// Declarations register themselves, so a join must live as long as the program (a namespace-scope or static
// member object, or a member of one) and be constructed when the program loads: the check sees only joins that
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
  virtual bool filled() const = 0;

 protected:
  JoinBase(std::string name, JoinNeed need);
  JoinBase(const JoinBase& other) : name_(other.name_), need_(other.need_) {}
  JoinBase& operator=(const JoinBase&) { return *this; }
  virtual ~JoinBase();

 private:
  std::string name_;
  JoinNeed need_;
  bool declared_ = false;
};

template <class F, JoinNeed N>
class Join;

template <class R, class... A, JoinNeed N>
class Join<R(A...), N> final : public JoinBase, public std::function<R(A...)> {
  using Fn = std::function<R(A...)>;

 public:
  using Callable = Fn;
  explicit Join(std::string name) : JoinBase(std::move(name), N) {}
  Join(const Join& other) : JoinBase(other), Fn(static_cast<const Fn&>(other)) {}
  Join& operator=(const Join& other) {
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
    Fn::operator=(Fn(std::forward<G>(callable)));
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
}  // namespace joins

}  // namespace engine
