#pragma once
// What the player owns: currencies and materials (client copy of the server's state).
#include <cstdint>
#include <map>
#include <memory>

#include "config/item_db.h"
#include "core/messenger.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/loop.h"
#include "game/items/equip_item.h"

namespace varel::game {

class InventoryService : public BaseService<InventoryService> {
 public:
  // Id of the public-opinion item.
  static inline int publicOpinionItemId = 0;
  // The outfits the player owns, by outfit id (client copy); emptied on an engine reset.
  static inline engine::OrderedMap<int, std::shared_ptr<EquipItem>> EquipItemInventory;

  // Material counts by item id.
  std::map<int, int64_t> materials;
  // Diamonds bought with money and diamonds given for free (the two parts of the player's diamonds).
  int64_t PaidDiamond = 0;
  int64_t FreeDiamond = 0;

  int64_t Gold() const { return gold; }
  void Gold(int64_t value) {
    gold = value;
    Messenger::DispatchEvent("GOLD_UPDATE");
  }
  int32_t Diamond() const { return diamond; }
  void Diamond(int32_t value) {
    diamond = value;
    Messenger::DispatchEvent("DIAMOND_UPDATE");
  }

  // Owned count; 0 when the item table has no row or nothing is owned.
  int64_t GetItemNum(int id) {
    auto items = ItemDB::gi();
    if (!items || !items->GetDataById(id)) return 0;
    auto it = materials.find(id);
    return it == materials.end() ? 0 : it->second;
  }

 private:
  int64_t gold = 0;
  int32_t diamond = 0;
};

namespace detail {
inline const int kResetEquipItemInventory =
    engine::loop::AddResetHandler([] { InventoryService::EquipItemInventory.Clear(); });
}  // namespace detail

}  // namespace varel::game
