#pragma once
// The three singleton bases: plain objects, engine components, feature services. `gi` never creates:
// callers create first, in the start-up order.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/object/game_object.h"
#include "engine/platform/app.h"

namespace varel::game {

// Raised by Set when the value is not of the singleton's type.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// T's simple class name, without namespaces (the name its singleton object is given).
std::string SimpleTypeName(const std::type_info& type);
// Each singleton type records how to forget its instance when its first instance is set: the list of the
// types made so far, which ResetSingletons walks.
void TrackSingleton(void (*clear)());
}  // namespace detail

// Forgets every singleton instance. Core's reset handler runs it on every engine reset (a test's clean start,
// the engine's stop), so the instances go with the engine's objects.
void ResetSingletons();

template <class T>
class SingleClass {
 public:
  virtual ~SingleClass() = default;

  static std::shared_ptr<T> gi() { return _gi; }

  static void Create() {
    if (_gi) return;
    Track();
    _gi = std::make_shared<T>();
  }

  // Stores `value` (null allowed); an object that is not a T raises InvalidCastException and changes nothing.
  template <class U>
  void Set(const std::shared_ptr<U>& value) {
    if (!value) {
      _gi.reset();
      return;
    }
    std::shared_ptr<T> cast;
    if constexpr (std::is_convertible_v<U*, T*>) {
      cast = value;
    } else if constexpr (std::is_polymorphic_v<U>) {
      cast = std::dynamic_pointer_cast<T>(value);
    }
    if (!cast)
      throw InvalidCastException("Unable to cast object of type '" + detail::SimpleTypeName(typeid(*value)) +
                                 "' to type '" + detail::SimpleTypeName(typeid(T)) + "'.");
    Track();
    _gi = std::move(cast);
  }
  void Set(std::nullptr_t) { _gi.reset(); }

  static void Clear() { _gi.reset(); }

  virtual void ClearResources() {}

 protected:
  static inline std::shared_ptr<T> _gi;

 private:
  static void Track() {
    static const bool tracked = (detail::TrackSingleton(&SingleClass::Clear), true);
    (void)tracked;
  }
};

template <class T>
class SingleMonoBehaviour : public engine::Component {
 public:
  // Reads null once the component has been destroyed.
  static engine::Ref<T> gi() { return _gi; }

  // Makes or adopts the instance: an active component of type T already in the loaded scenes is adopted as
  // it is; otherwise a new object named after T, kept across scene loads when asked (in play mode).
  static engine::Ref<T> Create(bool dontDestroy) {
    if (_gi) return _gi;
    Track();
    if (T* found = engine::FindObjectOfType<T>()) {
      _gi = found;
      return _gi;
    }
    auto* go = engine::GameObject::Create(detail::SimpleTypeName(typeid(T)));
    _gi = go->AddComponent<T>();
    if (dontDestroy && engine::app::IsPlayMode()) engine::DontDestroyOnLoad(go);
    return _gi;
  }

  // Adopts an existing instance or adds a T to `holder`; the holder keeps its name and marks.
  static engine::Ref<T> Create(engine::GameObject* holder) {
    if (_gi) return _gi;
    Track();
    if (T* found = engine::FindObjectOfType<T>()) {
      _gi = found;
      return _gi;
    }
    _gi = holder->AddComponent<T>();
    return _gi;
  }

  // Registers an existing component as the instance, replacing any other; in play mode its hierarchy's
  // root is kept across scene loads.
  static engine::Ref<T> Create(T* com) {
    Track();
    _gi = com;
    if (com && engine::app::IsPlayMode()) engine::DontDestroyOnLoad(com->transform()->root()->gameObject());
    return _gi;
  }

  // Stores `value`; a component that is not a T raises InvalidCastException and changes nothing.
  void Set(engine::Component* value) {
    if (!value) {
      _gi.reset();
      return;
    }
    T* cast = dynamic_cast<T*>(value);
    if (!cast)
      throw InvalidCastException("Unable to cast object of type '" + detail::SimpleTypeName(typeid(*value)) +
                                 "' to type '" + detail::SimpleTypeName(typeid(T)) + "'.");
    Track();
    _gi = cast;
  }

  // Forgets the instance; the component stays alive.
  static void Clear() { _gi.reset(); }

  virtual void ClearResources() {}

 protected:
  static inline engine::Ref<T> _gi;

 private:
  static void Track() {
    static const bool tracked = (detail::TrackSingleton(&SingleMonoBehaviour::Clear), true);
    (void)tracked;
  }
};

template <class T>
class BaseService : public SingleClass<T> {
 public:
  static constexpr int WAIT_TIME = 9999;
  static constexpr int REQ_TIME_OUT_MIL = 10000;  // request time-out in milliseconds

  virtual void Init() {}
};

}  // namespace varel::game
