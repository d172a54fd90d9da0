#pragma once
// Engine objects live in a slot table owned by the engine; code keeps Ref<T> handles (slot and generation)
// that read null once the object is destroyed. Memory is freed only in the end-of-frame phase, so a raw
// pointer obtained this frame never dangles within the frame. At an engine reset every handle reads null,
// and every IsAlive answers false, before the first object is freed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/handle.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Object;

// Using a handle whose object is gone (or a null handle) through -> or *.
class DeadObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
struct Slot {
  Object* object = nullptr;  // owned; freed at the end of the frame after destroy
  uint32_t generation = 1;   // bumped at destroy, so every handle to it reads null at once
  bool pendingFree = false;
};
extern std::vector<Slot> g_slots;
// While an engine reset frees every object: a destructor's raw pointer may point at one freed already.
extern bool g_freeingAll;
[[noreturn]] void ThrowDead(const char* typeName, bool wasNull);
}  // namespace detail

// Resolves a link to its live object, or null.
inline Object* Resolve(ObjectLink link) noexcept {
  if (link.slot == 0 || link.slot >= detail::g_slots.size()) return nullptr;
  const auto& s = detail::g_slots[link.slot];
  return s.generation == link.generation ? s.object : nullptr;
}

class Object : public Reflected {
 public:
  Object();
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Components answer with their scene object's name.
  virtual const std::string& name() const { return name_; }
  virtual void name(std::string value) { name_ = std::move(value); }

  // Unique for the run, never reused.
  int32_t GetInstanceID() const { return instanceId_; }
  // Also what delegates bound to it check, so that a dead target is skipped.
  ObjectLink link() const { return link_; }
  bool alive() const { return Resolve(link_) == this; }
  // Inside its own teardown: hooks may still run, nothing new should start.
  bool beingDestroyed() const { return destroying_; }

  // Destroyed in the end-of-frame phase; until then it reads alive.
  static void Destroy(Object* obj);
  // Hooks run and every handle reads null before this returns; memory goes at the end of the frame.
  static void DestroyImmediate(Object* obj);

  // Registers a new object of type T in the table; the engine owns it.
  template <class T, class... A>
  static T* New(A&&... args) {
    T* obj = new T(std::forward<A>(args)...);
    Adopt(obj);
    return obj;
  }

 protected:
  // Called once when the object is destroyed (both forms), before its handles read null.
  virtual void OnObjectDestroy() {}
  static void Adopt(Object* obj);

 private:
  friend struct ObjectTable;
  friend struct Lifecycle;
  ObjectLink link_{};
  int32_t instanceId_ = 0;
  std::string name_;
  bool destroying_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : link_(obj ? obj->link() : ObjectLink{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : link_(other.link()) {}

  // Null once the object is destroyed.
  T* get() const noexcept { return static_cast<T*>(Resolve(link_)); }
  T* operator->() const {
    T* p = get();
    if (!p) detail::ThrowDead(typeid(T).name(), link_.slot == 0);
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  operator T*() const noexcept { return get(); }

  // Two handles are equal when they reach the same live object, or both read null.
  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    Object* a = Resolve(link_);
    Object* b = Resolve(other.link());
    return a == b;
  }
  bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
  // T*, not const T*: against a T* the built-in comparison through the conversion would tie with a
  // qualification conversion, which clang refuses as ambiguous.
  bool operator==(T* other) const noexcept { return get() == other; }

  // A handle of another type to the same object when it is one (dynamic check), else null.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(static_cast<Object*>(get())));
  }

  ObjectLink link() const noexcept { return link_; }
  // True when it once pointed at an object, whatever has happened since.
  bool assigned() const noexcept { return link_.slot != 0; }
  void reset() noexcept { link_ = {}; }

 private:
  ObjectLink link_{};
};

// The engine's null test for raw pointers and handles alike. At an engine reset it reads nothing through the
// pointer, which may be freed already.
inline bool IsAlive(const Object* obj) noexcept { return obj && !detail::g_freeingAll && obj->alive(); }
template <class T>
bool IsAlive(const Ref<T>& ref) noexcept {
  return static_cast<bool>(ref);
}

}  // namespace engine
