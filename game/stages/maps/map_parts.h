#pragma once
// What the map screens share to find their template parts and read the tables' number texts.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/cells.h"
#include "engine/object/game_object.h"

namespace varel::game::ui::map_parts {

// The tap sound of the maps' buttons and nodes.
inline constexpr const char* kTapSound = "sound_effect_ClickLong.ogg";
// The chapter line, "<p1>" the chapter number.
inline constexpr int kChapterText = 2249;

template <class T>
engine::Ref<T> Part(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}

inline engine::Ref<engine::GameObject> PartObject(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<engine::GameObject>(t ? t->gameObject() : nullptr);
}

inline engine::Ref<engine::Transform> PartTransform(engine::Transform* root, const std::string& path) {
  return engine::Ref<engine::Transform>(root ? root->Find(path) : nullptr);
}

inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// A whole decimal number; "" and anything else read false.
inline bool ReadInt(const std::string& text, int64_t& out) {
  const std::optional<int64_t> value = Utils::TryParseInt64(text);
  if (value) out = *value;
  return value.has_value();
}

// A table path names a resource below the root: no "..", no absolute path, no stray separators.
inline bool SafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\' || path.back() == '/') return false;
  if (path.find('\\') != std::string::npos || path.find("//") != std::string::npos) return false;
  if (path.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t cut = path.find('/', start);
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (part == ".." || part == ".") return false;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return true;
}

}  // namespace varel::game::ui::map_parts
