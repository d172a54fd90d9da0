#pragma once
// Finding and showing the named parts of this directory's screens.
#include <string>

#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::game::notices {

inline engine::GameObject* ObjectAt(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// The component on the object at `path` under `root`, null when either is missing.
template <class T>
T* At(engine::Transform* root, const std::string& path) {
  engine::GameObject* object = ObjectAt(root, path);
  return object ? object->GetComponent<T>() : nullptr;
}

// The same for a part the screen expects from its template: a missing one is logged under the screen's name.
template <class T>
T* Part(engine::Transform* root, const std::string& path, const char* screen) {
  T* part = At<T>(root, path);
  if (!part) engine::console::Warning(std::string(screen) + ": no " + path);
  return part;
}

inline void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

inline std::string TwoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

// Destruction is deferred: children are detached first, so a holder refilled in the same frame counts
// only its new ones.
inline void DestroyChildren(engine::Transform* holder) {
  if (!holder) return;
  while (holder->childCount() > 0) {
    engine::GameObject* child = holder->GetChild(0)->gameObject();
    child->transform()->SetParent(nullptr, false);
    engine::Object::Destroy(child);
  }
}

// A constant of the config table, 0 or empty without its row.
inline int ConstantValue(const char* id) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(id) : nullptr;
  return row ? row->Value : 0;
}
inline std::string ConstantText(const char* id) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(id) : nullptr;
  return row ? row->ValueStr : std::string();
}

}  // namespace varel::game::notices
