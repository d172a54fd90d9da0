#pragma once
// The process-wide event bus: listeners keyed by event name, with owners whose listeners go when they are
// destroyed. Main thread only; other threads post their dispatch through MainThreadDispatcher.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace varel::game {

// Who registered a listener: an engine object (counts as destroyed once it is gone) or a plain object.
struct ListenerOwner {
  const void* key = nullptr;
  engine::ObjectLink link{};
  bool engineObject = false;

  bool IsNull() const { return key == nullptr; }
  bool Destroyed() const { return engineObject && !engine::IsObjectAlive(link); }

  template <class O>
  static ListenerOwner Of(const O* obj) {
    ListenerOwner owner;
    if (!obj) return owner;
    if constexpr (std::is_polymorphic_v<O>)
      owner.key = dynamic_cast<const void*>(obj);
    else
      owner.key = static_cast<const void*>(obj);
    if constexpr (std::is_base_of_v<engine::Object, O>) {
      owner.engineObject = true;
      owner.link = obj->link();
    }
    return owner;
  }
  // The listener's own target: a bound method's object, a closure's captured state, none for a function.
  static ListenerOwner OfTarget(const engine::DelegateBase& handler);
};

class MessengerHelper;

class Messenger {
 public:
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  struct MessengerInfo {
    std::string eventType;
    engine::DelegateBase handler;
  };

  // With the handler's target as owner.
  template <class... T>
  static void AddEventListener(const std::string& eventType, const CallBack<T...>& handler) {
    AddEvent(eventType, ListenerOwner::OfTarget(handler), handler);
  }
  // With `target` as owner (null: none).
  template <class O, class... T>
  static void AddEventListener(const std::string& eventType, const O* target, const CallBack<T...>& handler) {
    AddEvent(eventType, ListenerOwner::Of(target), handler);
  }
  template <class... T>
  static void RemoveEventListener(const std::string& eventType, const CallBack<T...>& handler) {
    RemoveEvent(eventType, handler);
  }

  // Names are looked up as given: a literal name builds no string.
  static void DispatchEvent(std::string_view eventType) { Dispatch<>(eventType); }
  template <class T1>
  static void DispatchEvent(std::string_view eventType, T1 arg1) {
    Dispatch<T1>(eventType, std::move(arg1));
  }
  template <class T1, class T2>
  static void DispatchEvent(std::string_view eventType, T1 arg1, T2 arg2) {
    Dispatch<T1, T2>(eventType, std::move(arg1), std::move(arg2));
  }
  template <class T1, class T2, class T3>
  static void DispatchEvent(std::string_view eventType, T1 arg1, T2 arg2, T3 arg3) {
    Dispatch<T1, T2, T3>(eventType, std::move(arg1), std::move(arg2), std::move(arg3));
  }

  // Every listener registered with `obj` as owner, under every name.
  template <class O>
  static void ClearListener(const O* obj) {
    ClearListener(ListenerOwner::Of(obj));
  }
  static void ClearListener(const ListenerOwner& owner);
  // Every listener of every owner that counts as destroyed.
  static void Clear();
  // Drops every event name not marked permanent, with its listeners.
  static void Cleanup();
  static void MarkAsPermanent(const std::string& eventType);
  static void PrintEventTable();

  // Inspection for tests and tools.
  static size_t ListenerCount(const std::string& eventType);
  static bool HasEvent(const std::string& eventType);
  static size_t OwnerRecordCount(const ListenerOwner& owner);
  static MessengerHelper* messengerHelper();

  static void AddEvent(const std::string& eventType, const ListenerOwner& target, const engine::DelegateBase& handler);
  static void RemoveEvent(const std::string& eventType, const engine::DelegateBase& handler);

 private:
  // How a dispatch reaches each listener without knowing the argument types.
  struct Invoker {
    bool (*shapeFits)(const engine::DelegateBase&);
    void (*call)(void* context, const engine::DelegateBase&);
    void* context;
  };
  // Walks the live list of a name: additions run in this dispatch; a removal at or before the listener
  // being called skips the next one, as a list that shifted would.
  static void Walk(std::string_view eventType, const Invoker& invoker);
  static void ExceptionInfo(const engine::DelegateBase& handler, const char* what);
  [[noreturn]] static void CreateBroadcastSignatureException(std::string_view eventType);

  template <class... T>
  static void Dispatch(std::string_view eventType, T... args) {
    auto call = [&](const engine::DelegateBase& listener) { CallBack<T...>::From(listener)(args...); };
    Invoker invoker{[](const engine::DelegateBase& l) { return l.template HasShape<T...>(); },
                    [](void* f, const engine::DelegateBase& l) { (*static_cast<decltype(call)*>(f))(l); }, &call};
    Walk(eventType, invoker);
  }
};

// Lives on the bus's own object for the whole run; drops the non-permanent names when disabled.
class MessengerHelper : public engine::Component {
 public:
  static void ClearListener(const ListenerOwner& owner) { Messenger::ClearListener(owner); }
  template <class O>
  static void ClearListener(const O* obj) {
    Messenger::ClearListener(obj);
  }

  void OnCreated() override;
  void OnDisabled() override;
};

}  // namespace varel::game
