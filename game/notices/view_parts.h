#pragma once
// What this directory's screens share beyond the template part lookups of ui/widgets/view_parts.h.
#include <string>

#include "config/tables/text_tables.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::notices {

using parts::At;
using parts::ObjectAt;
using parts::Part;
using parts::Show;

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
