#pragma once
// The client-side item, currency and reward entity, as the popups use it.
#include <memory>
#include <string>
#include <vector>

#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "game/items/resource_type.h"
#include "resources/sprite_loader.h"

namespace varel::game {


class Resource {
 public:
  Resource() = default;
  // For TOOL the id is the item id; for favour rewards the character, for nation experience the nation.
  Resource(ResourceType type, int amount, int id) : Type(type), Amount(amount), id(id) {
    if (type == ResourceType::GOODFEELING) RoleID = id;
    if (type == ResourceType::NationExp) CountryID = id;
  }

  ResourceType Type = ResourceType::None;
  int Amount = 0;
  int id = 0;
  int RoleID = 0;
  int CountryID = 0;

  bool CanShow() const { return static_cast<int>(Type) > 0; }
  // The item row of an item, else null.
  std::shared_ptr<ItemModel> ToolLocalData() const {
    if (Type != ResourceType::TOOL) return nullptr;
    auto items = ItemDB::gi();
    return items ? items->GetDataById(id) : nullptr;
  }
  // The Item row's rarity for items, else the ResourceEnum row's; 0 without a row.
  int Quality() const {
    if (Type == ResourceType::TOOL) {
      auto row = ToolLocalData();
      return row ? row->Quality : 0;
    }
    auto kinds = ResourceEnumDB::gi();
    auto row = kinds ? kinds->GetDataById(static_cast<int>(Type)) : nullptr;
    return row ? row->Quality : 0;
  }
  // The item's icon for items, else the element type's icon; null when there is none.
  engine::Sprite* IconSprite() const {
    if (Type == ResourceType::TOOL) return SpriteLoader::loadItemIconSprite(id);
    auto kinds = ResourceEnumDB::gi();
    auto row = kinds ? kinds->GetDataById(static_cast<int>(Type)) : nullptr;
    return row ? SpriteLoader::loadItemIconSpriteByIconId(row->Icon) : nullptr;
  }

  // The entries merged: each adds its amount to the first earlier entry of its kind (items by item id,
  // except clothes, which stay apart; favour by character; nation experience by nation; anything else by
  // type); unmatched entries follow in order. The result holds new entries: the caller's list and its
  // entries are left as they were.
  static std::vector<std::shared_ptr<Resource>> CombineReward(const std::vector<std::shared_ptr<Resource>>& list) {
    std::vector<std::shared_ptr<Resource>> out;
    for (const auto& r : list) {
      if (!r) continue;
      std::shared_ptr<Resource> into;
      for (const auto& e : out) {
        if (e->Type != r->Type) continue;
        bool same = true;
        if (r->Type == ResourceType::TOOL) same = e->id == r->id && !IsCloth(r->id);
        else if (r->Type == ResourceType::GOODFEELING) same = e->RoleID == r->RoleID;
        else if (r->Type == ResourceType::NationExp) same = e->CountryID == r->CountryID;
        if (same) {
          into = e;
          break;
        }
      }
      if (into) into->Amount += r->Amount;
      else out.push_back(std::make_shared<Resource>(*r));
    }
    return out;
  }

 private:
  static bool IsCloth(int itemId) {
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(itemId) : nullptr;
    return row && row->Type == 1;
  }
};

}  // namespace varel::game
