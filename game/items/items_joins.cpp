/*
 * Gives access to the single ItemsJoins object and fills the frame layer's joins with item counts,
 * gold and diamonds from InventoryService.
 */
#include "game/items/items_joins.h"

#include "engine/base/join.h"
#include "frame/frame_joins.h"
#include "game/items/inventory_service.h"

namespace varel::game {

ItemsJoins& ItemsJoins::Get() {
  // Built on the first call and shared by every caller after that.
  static ItemsJoins joins;
  return joins;
}

void WireItemsJoins() {
  const engine::joins::WiringStep step("WireItemsJoins");
  // What the layers below read of the player's possessions.
  auto& owned = FrameJoins::Get();
  owned.itemNum = [](int id) -> int64_t { return InventoryService::GetItemNum(id); };
  owned.gold = [] { return InventoryService::Gold(); };
  owned.diamond = [] { return InventoryService::Diamond(); };
}

}  // namespace varel::game
