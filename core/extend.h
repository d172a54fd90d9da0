#pragma once
// Per-object extension data (a bag of named values for any object) and helpers callable on any object:
// bus events owned by the object, pointer-event trigger entries, child-component collection, pivot moves and
// list removal.
#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/event_listener.h"
#include "core/messenger.h"
#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::game {

class ExtendManager : public SingleClass<ExtendManager> {
 public:
  using Bag = engine::OrderedMap<std::string, std::any>;

  // Object key -> that object's bag; a bag lives from its first property until its key is cleared.
  engine::OrderedMap<std::string, Bag> map;

  // The key of an object: its hash code as decimal text (an engine object's instance id, else its address).
  template <class O>
  static std::string KeyOf(const O* obj) {
    if constexpr (std::is_base_of_v<engine::Object, O>)
      return std::to_string(obj->GetInstanceID());
    else if constexpr (std::is_polymorphic_v<O>)
      return std::to_string(reinterpret_cast<uintptr_t>(dynamic_cast<const void*>(obj)));
    else
      return std::to_string(reinterpret_cast<uintptr_t>(static_cast<const void*>(obj)));
  }

  // Stores `value` (an empty std::any is null) under `property`, replacing an earlier value; returns it.
  std::any SetProperty(const std::string& obj, const std::string& property, std::any value);
  std::any SetProperty(const char* obj, const std::string& property, std::any value) {
    return SetProperty(std::string(obj), property, std::move(value));
  }
  template <class O>
  std::any SetProperty(const O* obj, const std::string& property, std::any value) {
    return SetProperty(KeyOf(obj), property, std::move(value));
  }

  // The stored value, or an empty std::any when there is no bag or no such property.
  std::any GetProperty(const std::string& obj, const std::string& property) const;
  std::any GetProperty(const char* obj, const std::string& property) const {
    return GetProperty(std::string(obj), property);
  }
  template <class O>
  std::any GetProperty(const O* obj, const std::string& property) const {
    return GetProperty(KeyOf(obj), property);
  }

  // Removes the whole bag of the key (a string is its own key); nothing for null or an unknown key.
  void Clear(const std::string& obj);
  void Clear(const char* obj) {
    if (obj) Clear(std::string(obj));
  }
  template <class O>
  void Clear(const O* obj) {
    if (obj) Clear(KeyOf(obj));
  }
  void ClearAll();
};

// A child without a node at the path given to ExtendMethod::GetChildsComponent.
class ChildPathError : public engine::DeadObjectError {
 public:
  using engine::DeadObjectError::DeadObjectError;
};

namespace ExtendMethod {

// Registers with `target` as the listener's owner, so Messenger::ClearListener(target) drops it.
template <class O, class... T>
void AddEventListener(const O* target, const std::string& eventType, const CallBack<T...>& handler) {
  Messenger::AddEventListener(eventType, target, handler);
}
// `target` is not used: the handler's identity finds the listener.
template <class O, class... T>
void RemoveEventListener(const O* /*target*/, const std::string& eventType, const CallBack<T...>& handler) {
  Messenger::RemoveEventListener(eventType, handler);
}
template <class O>
void DispatchEvent(const O* /*target*/, const std::string& eventType) {
  Messenger::DispatchEvent(eventType);
}
template <class O, class T1>
void DispatchEvent(const O* /*target*/, const std::string& eventType, T1 arg1) {
  Messenger::DispatchEvent<T1>(eventType, std::move(arg1));
}
template <class O, class T1, class T2>
void DispatchEvent(const O* /*target*/, const std::string& eventType, T1 arg1, T2 arg2) {
  Messenger::DispatchEvent<T1, T2>(eventType, std::move(arg1), std::move(arg2));
}
template <class O, class T1, class T2, class T3>
void DispatchEvent(const O* /*target*/, const std::string& eventType, T1 arg1, T2 arg2, T3 arg3) {
  Messenger::DispatchEvent<T1, T2, T3>(eventType, std::move(arg1), std::move(arg2), std::move(arg3));
}

// Pointer-event actions on a scene object (or a scene node's object), in the entries of its event-trigger
// component: see EventListener::AddListener, RemoveListener and RemoveAllListener.
void AddTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                             const EventListener::TriggerAction& action);
void AddTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType,
                             const EventListener::TriggerAction& action);
void RemoveTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                                const EventListener::TriggerAction& action);
void RemoveTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType,
                                const EventListener::TriggerAction& action);
void RemoveAllTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType);
void RemoveAllTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType);

namespace detail {
// The node at `path` below `child` (the child itself for an empty path); throws ChildPathError when missing.
engine::Transform* ChildAt(engine::Transform* child, const std::string& path);
}  // namespace detail

// For each direct child of `parent`, in order: the T (or the scene object, for T = GameObject) of the
// node at `path` below it; children whose node has no T are skipped. Every child must have a node at
// `path`: one without makes the call throw ChildPathError.
template <class T>
std::vector<T*> GetChildsComponent(engine::Transform* parent, const std::string& path) {
  std::vector<T*> found;
  for (engine::Transform* child : parent->children()) {
    engine::Transform* node = detail::ChildAt(child, path);
    T* item = nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>)
      item = node->gameObject();
    else
      item = node->gameObject()->template GetComponent<T>();
    if (engine::IsAlive(item)) found.push_back(item);
  }
  return found;
}

// Moves the pivot without moving the rectangle on screen (for an unscaled rectangle); nothing for null.
void SetPivot(engine::RectTransform* rect, const engine::Vector2& pivot);

// Removes from `list` the first equal element for each element of `removes`, in the order of `removes`;
// elements not in `list` are passed over.
template <class T>
void RemoveRange(std::vector<T>& list, const std::vector<T>& removes) {
  for (const T& r : removes) {
    auto it = std::find(list.begin(), list.end(), r);
    if (it != list.end()) list.erase(it);
  }
}

}  // namespace ExtendMethod

}  // namespace varel::game
