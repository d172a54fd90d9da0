#pragma once
// What the map screens share to find their template parts and read the tables' number texts.
#include <cstdint>
#include <exception>
#include <string>

#include "engine/object/game_object.h"

namespace varel::game::ui::map_parts {

template <class T>
engine::Ref<T> Part(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}

inline engine::Ref<engine::GameObject> PartObject(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<engine::GameObject>(t ? t->gameObject() : nullptr);
}

inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// A whole decimal number; "" and anything else read false.
inline bool ReadInt(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  try {
    size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace varel::game::ui::map_parts
