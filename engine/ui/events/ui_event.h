#pragma once
// The event a control raises (a button's click, a slider's value change): bindings stored with the
// object (PersistentEvent: a target and a method by name, set in templates and copied by Instantiate)
// and listeners added at run time. Invoke calls the stored bindings first, then the run-time ones.
// A stored binding without a fixed argument receives the event's own value when its method takes one
// and the value is a number, a flag or a text (what the registry passes to methods).
#include <any>
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/base/delegate.h"
#include "engine/reflect/persistent_event.h"

namespace engine {

namespace detail {
// `dynamicArg` null for events without a value.
void InvokePersistent(const PersistentEvent& event, const std::any* dynamicArg);
template <class... A>
inline constexpr bool kPassesValue = false;
template <class A>
inline constexpr bool kPassesValue<A> =
    std::is_arithmetic_v<std::remove_cvref_t<A>> || std::is_same_v<std::remove_cvref_t<A>, std::string>;
}  // namespace detail

template <class... Args>
class UiEvent {
  static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");

 public:
  using Listener = Delegate<Args...>;

  PersistentEvent persistent;

  void AddListener(Listener listener) { runtime_.Add(std::move(listener)); }
  void RemoveListener(const Listener& listener) { runtime_.Remove(listener); }
  // Run-time listeners only; the stored bindings stay.
  void RemoveAllListeners() { runtime_.Clear(); }
  size_t GetPersistentEventCount() const { return persistent.size(); }
  size_t listenerCount() const { return runtime_.Count(); }

  void Invoke(Args... args) const {
    if (!persistent.empty()) {
      if constexpr (detail::kPassesValue<Args...>) {
        std::any value(args...);
        detail::InvokePersistent(persistent, &value);
      } else {
        detail::InvokePersistent(persistent, nullptr);
      }
    }
    runtime_(args...);
  }

 private:
  MulticastDelegate<Args...> runtime_;
};

}  // namespace engine
