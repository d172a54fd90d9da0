#pragma once
// Finding and showing the named parts of a screen's template ("a/b/c" under a root). Every step takes a
// missing root or part and gives null, so a lookup chain needs no checks between its links.
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::game::parts {

inline engine::Transform* ChildAt(engine::Transform* root, std::string_view path) {
  return root ? root->Find(path) : nullptr;
}
inline engine::Transform* ChildAt(engine::GameObject* root, std::string_view path) {
  return root ? root->transform()->Find(path) : nullptr;
}
inline engine::GameObject* ObjectAt(engine::Transform* root, std::string_view path) {
  engine::Transform* t = ChildAt(root, path);
  return t ? t->gameObject() : nullptr;
}

// The component on `at` itself.
template <class T>
T* On(engine::Transform* at) {
  return at ? at->gameObject()->GetComponent<T>() : nullptr;
}
// The component on the object at `path` under `root`.
template <class T>
T* At(engine::Transform* root, std::string_view path) {
  return On<T>(ChildAt(root, path));
}
// The same for a part the screen expects from its template: a missing one is logged under the screen's name.
template <class T>
T* Part(engine::Transform* root, std::string_view path, std::string_view screen) {
  T* part = At<T>(root, path);
  if (!part) engine::console::Warning(std::string(screen) + ": no " + std::string(path));
  return part;
}

// The object at `path` the screen expects, logged under the screen's name when missing.
inline engine::GameObject* PartObject(engine::Transform* root, std::string_view path, std::string_view screen) {
  engine::GameObject* part = ObjectAt(root, path);
  if (!part) engine::console::Warning(std::string(screen) + ": no " + std::string(path));
  return part;
}
// A widget's own parts, logged under its object's name when missing.
inline engine::GameObject* PartObject(engine::Component* owner, std::string_view path) {
  return PartObject(owner->transform(), path, owner->gameObject()->name());
}
template <class T>
T* Part(engine::Component* owner, std::string_view path) {
  return Part<T>(owner->transform(), path, owner->gameObject()->name());
}

inline void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
inline void Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

}  // namespace varel::game::parts
