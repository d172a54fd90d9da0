#pragma once
// Small helpers of the dating screen and its cells: template parts by path (ui/widgets/view_parts.h), shown or
// hidden, texts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::dates_ui {

using parts::At;
using parts::ChildAt;
using parts::Part;
using parts::Show;

// An object a cell expects from its template, as the transform the cell keeps; logged under the cell's name.
inline engine::Transform* PartAt(engine::Component* owner, std::string_view path) {
  engine::GameObject* part = parts::PartObject(owner, path);
  return part ? part->transform() : nullptr;
}


inline void Show(engine::Transform* root, std::string_view path, bool on) { Show(ChildAt(root, path), on); }

inline bool Shown(const engine::Transform* part) { return part && part->gameObject()->activeSelf(); }

inline void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

inline void SetText(engine::Transform* root, std::string_view path, const std::string& value) {
  SetText(At<engine::Text>(root, path), value);
}

// Shows only child `index` of the part (the ordinal markers of the unlock tip).
inline void ShowOnlyChild(engine::Transform* part, int index) {
  if (!part) return;
  for (int i = 0; i < part->childCount(); ++i) Show(part->GetChild(i), i == index);
}

// `count` children of `parent`, shown: those there are reused in order, missing ones copied from
// `prefab`; surplus ones are hidden, never destroyed.
inline std::vector<engine::Transform*> Pool(engine::Transform* parent, const engine::Transform* prefab, int count) {
  std::vector<engine::Transform*> out;
  if (!parent) return out;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    Show(child, i < count);
    if (i < count) out.push_back(child);
  }
  while (prefab && static_cast<int>(out.size()) < count) {
    engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), parent, false);
    copy->SetActive(true);
    out.push_back(copy->transform());
  }
  return out;
}

}  // namespace varel::game::dates_ui
