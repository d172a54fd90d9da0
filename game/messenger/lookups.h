#pragma once
// Small lookups the messenger's files share: a table row by id (null without the table or the row), a
// text by id, an asset that may be missing, and children of an object by path.
#include <memory>
#include <string>

#include "config/tables/text_tables.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "resources/resource_manager.h"

namespace varel::game::messenger {

template <class Table>
auto RowOf(int id) {
  auto table = Table::gi();
  return table ? table->GetDataById(id) : nullptr;
}

inline std::string TextOf(int id) {
  auto row = RowOf<TextDB>(id);
  return row ? row->Text : std::string();
}

// An asset through the resource manager (cached); null when there is no manager or it cannot be loaded.
template <class T>
T* LoadOrNull(const std::string& path) {
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  try {
    return resources->LoadResources<T>(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

inline engine::GameObject* Child(const engine::Transform* of, const std::string& path) {
  engine::Transform* t = of ? of->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

inline engine::GameObject* Child(const engine::GameObject* of, const std::string& path) {
  return of ? Child(of->transform(), path) : nullptr;
}

inline void Show(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

template <class C>
void Show(const engine::Ref<C>& c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

}  // namespace varel::game::messenger
