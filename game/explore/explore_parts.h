/*
 * Wraps text lookup, child lookup by path and showing or hiding, so that callers can pass on
 * whatever they found: the lookups answer with an empty string or null, and the show helpers skip
 * an empty reference.
 */
#pragma once
// The exploration screens' ways to their template parts and texts: a missing part is logged, never thrown.
#include <string>

#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace varel::game::ui {

inline std::string ExploreText(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

inline engine::GameObject* ExplorePart(engine::Component* owner, const char* path) {
  engine::Transform* found = owner->transform()->Find(path);
  if (!found) engine::console::Warning(owner->gameObject()->name() + ": no part \"" + path + "\"");
  return found ? found->gameObject() : nullptr;
}
// Null has two causes: a missing object, which is logged, and an object without the component,
// which is not.
template <class T>
T* ExplorePartOf(engine::Component* owner, const char* path) {
  engine::GameObject* go = ExplorePart(owner, path);
  return go ? go->GetComponent<T>() : nullptr;
}

inline void ExploreShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
// Switches the component's whole object, not just the component.
template <class T>
void ExploreShow(const engine::Ref<T>& part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

}  // namespace varel::game::ui
