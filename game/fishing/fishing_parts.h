#pragma once
// The fishing screens' one way to their named parts and table rows: a missing part or row gives null, and
// every setter takes a null part.
#include <memory>
#include <string>

#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::fishing_parts {

template <class T>
engine::Ref<T> Find(engine::Component* owner, std::string_view path) {
  return engine::Ref<T>(parts::At<T>(owner->transform(), path));
}
inline engine::Ref<engine::GameObject> FindObject(engine::Component* owner, std::string_view path) {
  return engine::Ref<engine::GameObject>(parts::ObjectAt(owner->transform(), path));
}
inline engine::Ref<engine::Transform> FindPlace(engine::Component* owner, std::string_view path) {
  return engine::Ref<engine::Transform>(parts::ChildAt(owner->transform(), path));
}

inline void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
inline void SetSprite(engine::Image* image, engine::Sprite* sprite, bool native = false) {
  if (!image) return;
  image->sprite(sprite);
  if (native && sprite) image->SetNativeSize();
}
inline void Rebuild(engine::Transform* at) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(at)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
// A fresh copy of an inactive template entry, shown, under `holder`.
inline engine::GameObject* NewEntry(engine::GameObject* prefab, engine::Transform* holder) {
  if (!prefab || !holder) return nullptr;
  engine::GameObject* copy = engine::Instantiate(prefab, holder);
  copy->SetActive(true);
  return copy;
}

inline std::shared_ptr<ItemModel> ItemRow(int id) {
  auto items = ItemDB::gi();
  return items && id != 0 ? items->GetDataById(id) : nullptr;
}
inline std::shared_ptr<FishingBaitModel> BaitRow(int id) {
  auto baits = FishingBaitDB::gi();
  return baits && id != 0 ? baits->GetDataById(id) : nullptr;
}

// The pairs of a table cell at the given item positions; a cell that does not read gives none, logged.
inline engine::OrderedMap<int32_t, int32_t> CellPairs(const std::string& cell, int key, int value, const std::string& what) {
  try {
    return Utils::ParseEncodedCustomIndexIntIntDic(cell, key, value);
  } catch (const std::exception& e) {
    engine::console::Error(what + ": unreadable \"" + cell + "\" (" + e.what() + ")");
    return {};
  }
}

}  // namespace varel::game::fishing_parts
