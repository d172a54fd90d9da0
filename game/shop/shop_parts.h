#pragma once
// Part lookup and null-tolerant setters for the mall's cells and tips: a layout may leave any part out, and
// a missing part is simply not drawn.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"

namespace varel::game::shop {

// The descendant of `under` at `path` as T (its transform, its object or its component of type T).
template <class T>
T* Part(engine::Transform* under, std::string_view path) {
  engine::Transform* found = under ? under->Find(path) : nullptr;
  if (!found) return nullptr;
  if constexpr (std::is_same_v<T, engine::Transform>)
    return found;
  else if constexpr (std::is_same_v<T, engine::GameObject>)
    return found->gameObject();
  else
    return found->gameObject()->template GetComponent<T>();
}

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Show(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
inline void SetText(engine::Text* label, const std::string& value) {
  if (label) label->text(value);
}
// Lays out `t` again at once, when it is a rect.
void Relayout(engine::Transform* t);

}  // namespace varel::game::shop
