#pragma once
// Delegates with identity: a callable that knows what it is bound to, so that "the same method on the same
// target" compares equal however often it is bound, listeners can be removed by identity, and an event bus can
// print who listens and skip listeners whose engine object is gone.
//
//   Delegate<int, int> d = ENGINE_BIND(this, Hero::OnLevelUp);   // method + target, name captured
//   Delegate<> c = [] { ... };                                   // closure: an identity of its own
//   MulticastDelegate<int, int> onLevelUp;  onLevelUp += d;  onLevelUp -= d;
//
// Copies share one immutable core through a shared_ptr, so copying is cheap and calling never allocates.
// Not thread-safe: delegates belong to the thread that uses them (the main thread).
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/handle.h"

namespace engine {

class DelegateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
// Calling a delegate that is bound to nothing.
class NullDelegateError : public DelegateError {
 public:
  using DelegateError::DelegateError;
};
// Reading a delegate as another argument list than the one it was made for.
class DelegateShapeError : public DelegateError {
 public:
  using DelegateError::DelegateError;
};

namespace detail {

std::string Demangle(const std::type_info& type);
std::string Demangle(std::type_index type);
// The short name of a basic type ("Int32", "Single", "String", "Void", ...), the demangled name otherwise.
std::string DisplayTypeName(const std::type_info& type);
// "Void OnLevelUp(Int32, Int32)".
std::string FormatSignature(const std::type_info& result, std::string_view name, const std::type_info* const* params,
                            size_t count);

// "Hero::OnLevelUp" -> "OnLevelUp".
constexpr const char* ShortMethodName(const char* qualified) {
  const char* last = qualified;
  for (const char* p = qualified; *p; ++p)
    if (p[0] == ':' && p[1] == ':') last = p + 2;
  return last;
}

template <class R, class... P>
std::string SignatureOf(std::string_view name) {
  const std::array<const std::type_info*, sizeof...(P)> params{&typeid(P)...};
  return FormatSignature(typeid(R), name, params.data(), params.size());
}

template <class Pmf>
struct MemberTraits;
template <class R, class C, class... P>
struct MemberTraits<R (C::*)(P...)> {
  static std::string Signature(std::string_view name) { return SignatureOf<R, P...>(name); }
};
template <class R, class C, class... P>
struct MemberTraits<R (C::*)(P...) const> {
  static std::string Signature(std::string_view name) { return SignatureOf<R, P...>(name); }
};

template <class Fp>
struct FunctionTraits;
template <class R, class... P>
struct FunctionTraits<R (*)(P...)> {
  static std::string Signature(std::string_view name) { return SignatureOf<R, P...>(name); }
};
template <class R, class... P>
struct FunctionTraits<R (*)(P...) noexcept> {
  static std::string Signature(std::string_view name) { return SignatureOf<R, P...>(name); }
};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// Engine objects expose the link that says whether they still exist.
template <class T>
concept HasObjectLink = requires(const T& t) {
  { t.link() } -> std::convertible_to<ObjectLink>;
};

// The address that identifies an object whichever base it is seen through.
template <class T>
const void* IdentityAddress(T* p) {
  if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
  else return static_cast<const void*>(p);
}

enum class DelegateKind : unsigned char { Method, Function, Closure };

struct DelegateCore {
  DelegateKind kind = DelegateKind::Closure;
  const void* target = nullptr;
  bool linked = false;
  ObjectLink link{};
  std::string name;

  virtual ~DelegateCore() = default;
  // Whether `other`, of the same kind, runs the same method or function.
  virtual bool SameCode(const DelegateCore& other) const noexcept = 0;
  virtual std::string DeclaringType() const = 0;
  virtual std::string Signature() const = 0;
  bool Alive() const noexcept { return !linked || IsObjectAlive(link); }
};

template <class... Args>
struct CallableCore : DelegateCore {
  virtual void Invoke(Args&&... args) const = 0;
};

template <class Obj, class Pmf, class... Args>
struct MethodCore final : CallableCore<Args...> {
  MethodCore(Obj* o, Pmf m) : object(o), method(m) {}
  Obj* object;
  Pmf method;

  void Invoke(Args&&... args) const override { (object->*method)(std::forward<Args>(args)...); }
  bool SameCode(const DelegateCore& other) const noexcept override {
    return typeid(other) == typeid(*this) && static_cast<const MethodCore&>(other).method == method;
  }
  std::string DeclaringType() const override { return Demangle(typeid(Obj)); }
  std::string Signature() const override {
    return MemberTraits<Pmf>::Signature(this->name.empty() ? std::string_view("<method>") : this->name);
  }
};

template <class Fp, class... Args>
struct FunctionCore final : CallableCore<Args...> {
  explicit FunctionCore(Fp f) : function(f) {}
  Fp function;

  void Invoke(Args&&... args) const override { function(std::forward<Args>(args)...); }
  bool SameCode(const DelegateCore& other) const noexcept override {
    return typeid(other) == typeid(*this) && static_cast<const FunctionCore&>(other).function == function;
  }
  std::string DeclaringType() const override { return "<global>"; }
  std::string Signature() const override { return FunctionTraits<Fp>::Signature("<function>"); }
};

template <class F, class... Args>
struct ClosureCore final : CallableCore<Args...> {
  template <class G>
  explicit ClosureCore(G&& g) : closure(std::forward<G>(g)) {}
  // Shared by every copy of the delegate, so a mutable closure keeps one state.
  mutable F closure;

  void Invoke(Args&&... args) const override { std::invoke(closure, std::forward<Args>(args)...); }
  bool SameCode(const DelegateCore&) const noexcept override { return false; }
  std::string DeclaringType() const override { return Demangle(typeid(F)); }
  std::string Signature() const override {
    return SignatureOf<std::invoke_result_t<F&, Args...>, Args...>("<closure>");
  }
};

}  // namespace detail

// The type-erased identity every delegate has. Copying one (even as a DelegateBase) keeps its identity;
// Delegate<Args...>::From turns it back into a callable delegate.
class DelegateBase {
 public:
  // A null delegate with no arguments.
  DelegateBase() noexcept : shape_(&typeid(void())) {}

  // The bound object (its most-derived address), the closure's own state, or null for free functions and
  // null delegates.
  const void* Target() const noexcept { return core_ ? core_->target : nullptr; }
  bool HasTarget() const noexcept { return Target() != nullptr; }
  bool IsNull() const noexcept { return !core_; }

  // Same method on the same target, or the same free function, or a copy of the same closure. Two null
  // delegates are the same.
  bool SameAs(const DelegateBase& other) const noexcept {
    if (core_ == other.core_) return true;
    if (!core_ || !other.core_) return false;
    if (core_->kind != other.core_->kind || core_->kind == detail::DelegateKind::Closure) return false;
    return core_->target == other.core_->target && core_->SameCode(*other.core_);
  }

  // The argument list, as the function type void(Args...).
  std::type_index Shape() const noexcept { return std::type_index(*shape_); }
  template <class... Args>
  bool HasShape() const noexcept {
    return *shape_ == typeid(void(Args...));
  }

  // The full class name that declares the bound method; the closure's type for closures; "<global>" for free
  // functions; "" when null.
  std::string DeclaringType() const { return core_ ? core_->DeclaringType() : std::string(); }
  // Result, name and parameter types, e.g. "Void OnLevelUp(Int32, Int32)"; "" when null.
  std::string Signature() const { return core_ ? core_->Signature() : std::string(); }
  // The method name given when binding ("" when none was given).
  std::string_view MethodName() const noexcept { return core_ ? std::string_view(core_->name) : std::string_view(); }
  // False only when the target is an engine object that has been destroyed.
  bool TargetAlive() const noexcept { return !core_ || core_->Alive(); }
  // Whether the target is an engine object, and its link when it is.
  bool TargetIsEngineObject() const noexcept { return core_ && core_->linked; }
  ObjectLink TargetLink() const noexcept { return core_ ? core_->link : ObjectLink{}; }

  friend bool operator==(const DelegateBase& a, const DelegateBase& b) noexcept { return a.SameAs(b); }
  friend bool operator==(const DelegateBase& a, std::nullptr_t) noexcept { return a.IsNull(); }

 protected:
  explicit DelegateBase(const std::type_info& shape) noexcept : shape_(&shape) {}
  static const std::shared_ptr<const detail::DelegateCore>& CoreOf(const DelegateBase& d) noexcept { return d.core_; }

  std::shared_ptr<const detail::DelegateCore> core_;
  const std::type_info* shape_;
};

// A void-returning delegate taking Args. Null by default; calling a null delegate throws NullDelegateError.
// Calling one whose engine-object target is destroyed does nothing.
template <class... Args>
class Delegate : public DelegateBase {
 public:
  Delegate() noexcept : DelegateBase(typeid(void(Args...))) {}
  Delegate(std::nullptr_t) noexcept : Delegate() {}

  // A free function pointer (identity: the function; a null pointer gives a null delegate) or any other
  // callable (a new identity for each construction, shared by copies; an empty std::function gives null).
  // A callable's result, if any, is discarded.
  template <class F>
    requires(!std::is_base_of_v<DelegateBase, std::remove_cvref_t<F>> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_invocable_v<std::decay_t<F>&, Args...>)
  Delegate(F&& callable) : Delegate() {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      D function = callable;
      if (function == nullptr) return;
      auto core = std::make_shared<detail::FunctionCore<D, Args...>>(function);
      core->kind = detail::DelegateKind::Function;
      core_ = std::move(core);
    } else {
      if constexpr (detail::IsStdFunction<D>::value)
        if (!callable) return;
      auto core = std::make_shared<detail::ClosureCore<D, Args...>>(std::forward<F>(callable));
      core->kind = detail::DelegateKind::Closure;
      core->target = &core->closure;
      core_ = std::move(core);
    }
  }

  // `method` of C on `target` (a C or derived from it). Throws DelegateError for a null target or method.
  template <class T, class C, class R>
  static Delegate Bind(T* target, R (C::*method)(Args...), std::string_view methodName = {}) {
    static_assert(std::is_convertible_v<T*, C*>, "the target must be of the method's class or derived from it");
    return MakeMethod<C>(target, method, methodName);
  }
  template <class T, class C, class R>
  static Delegate Bind(T* target, R (C::*method)(Args...) const, std::string_view methodName = {}) {
    static_assert(std::is_convertible_v<T*, const C*>, "the target must be of the method's class or derived from it");
    return MakeMethod<const C>(target, method, methodName);
  }

  // Whether a DelegateBase was made as a Delegate<Args...>.
  static bool Fits(const DelegateBase& d) noexcept { return d.HasShape<Args...>(); }
  // The callable delegate behind a DelegateBase; throws DelegateShapeError when its argument list differs.
  static Delegate From(const DelegateBase& d) {
    if (!Fits(d))
      throw DelegateShapeError("delegate of shape " + detail::Demangle(d.Shape()) + " read as " +
                               detail::Demangle(typeid(void(Args...))));
    Delegate out;
    out.core_ = CoreOf(d);
    return out;
  }

  void operator()(Args... args) const {
    if (!core_) throw NullDelegateError("call of a null delegate " + detail::Demangle(typeid(void(Args...))));
    // Assignment through a DelegateBase reference could have put another shape's core here.
    if (shape_ != &typeid(void(Args...)) && !Fits(*this))
      throw DelegateShapeError("delegate of shape " + detail::Demangle(Shape()) + " called as " +
                               detail::Demangle(typeid(void(Args...))));
    if (!core_->Alive()) return;
    // Held for the call: the callee may reset the very delegate that is calling it.
    std::shared_ptr<const detail::DelegateCore> keep = core_;
    static_cast<const detail::CallableCore<Args...>&>(*keep).Invoke(std::forward<Args>(args)...);
  }

  explicit operator bool() const noexcept { return core_ != nullptr; }

 private:
  template <class Obj, class T, class Pmf>
  static Delegate MakeMethod(T* target, Pmf method, std::string_view name) {
    if (target == nullptr) throw DelegateError("cannot bind " + std::string(name) + " to a null target");
    if (method == nullptr) throw DelegateError("cannot bind a null method");
    Obj* object = target;
    auto core = std::make_shared<detail::MethodCore<Obj, Pmf, Args...>>(object, method);
    core->kind = detail::DelegateKind::Method;
    if constexpr (std::is_polymorphic_v<T>) core->target = detail::IdentityAddress(target);
    else core->target = detail::IdentityAddress(object);
    core->name = std::string(name);
    if constexpr (detail::HasObjectLink<T>) {
      core->linked = true;
      core->link = target->link();
    }
    Delegate out;
    out.core_ = std::move(core);
    return out;
  }
};

// A delegate for `method` on `target`, its argument list taken from the method.
template <class T, class C, class R, class... P>
Delegate<P...> MakeDelegate(T* target, R (C::*method)(P...), std::string_view methodName = {}) {
  return Delegate<P...>::Bind(target, method, methodName);
}
template <class T, class C, class R, class... P>
Delegate<P...> MakeDelegate(T* target, R (C::*method)(P...) const, std::string_view methodName = {}) {
  return Delegate<P...>::Bind(target, method, methodName);
}

// ENGINE_BIND(this, Hero::OnLevelUp): binds the method and records "OnLevelUp" as its name.
#define ENGINE_BIND(target, ...) \
  ::engine::MakeDelegate((target), &__VA_ARGS__, ::engine::detail::ShortMethodName(#__VA_ARGS__))

// An ordered list of delegates called together. Add appends, so the same delegate may be present more than
// once and is then called once per entry; Remove takes out the last entry equal to the given delegate, one at
// a time. A call runs over the list as it was when the call began, so listeners may add or remove during it;
// entries whose engine-object target is destroyed are skipped. An exception from a listener stops the call
// and propagates. Calling an empty list does nothing.
template <class... Args>
class MulticastDelegate {
 public:
  using DelegateType = Delegate<Args...>;

  MulticastDelegate() = default;
  MulticastDelegate(DelegateType d) { Add(std::move(d)); }

  // A null delegate is ignored.
  void Add(DelegateType d) {
    if (!d) return;
    Own().push_back(std::move(d));
  }
  // True when an entry was removed.
  bool Remove(const DelegateBase& d) {
    if (!list_) return false;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].SameAs(d)) {
        auto& list = Own();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.empty()) list_.reset();
        return true;
      }
    }
    return false;
  }
  bool Contains(const DelegateBase& d) const {
    if (list_)
      for (const auto& e : *list_)
        if (e.SameAs(d)) return true;
    return false;
  }
  void Clear() noexcept { list_.reset(); }
  size_t Count() const noexcept { return list_ ? list_->size() : 0; }
  bool Empty() const noexcept { return Count() == 0; }
  std::vector<DelegateType> InvocationList() const { return list_ ? *list_ : std::vector<DelegateType>(); }

  void operator()(Args... args) const {
    std::shared_ptr<const std::vector<DelegateType>> snapshot = list_;
    if (!snapshot) return;
    for (const DelegateType& d : *snapshot)
      if (d.TargetAlive()) d(args...);
  }

  MulticastDelegate& operator+=(DelegateType d) {
    Add(std::move(d));
    return *this;
  }
  // A closure converted here has a new identity and so removes nothing: keep the delegate to remove it.
  MulticastDelegate& operator-=(const DelegateType& d) {
    Remove(d);
    return *this;
  }
  explicit operator bool() const noexcept { return !Empty(); }

 private:
  // The list to change: this one when nothing else holds it, else a copy, so that a running call's snapshot
  // and copies of this delegate keep what they had, and adding n listeners costs O(n) in all.
  std::vector<DelegateType>& Own() {
    if (!list_) list_ = std::make_shared<std::vector<DelegateType>>();
    else if (list_.use_count() > 1) list_ = std::make_shared<std::vector<DelegateType>>(*list_);
    return *list_;
  }

  // Shared by copies and by running calls; changed in place only while held here alone.
  std::shared_ptr<std::vector<DelegateType>> list_;
};

}  // namespace engine
