/*
 * Registers the inventory's reset handler, then the one for hand-over values.
 */
#include "game/items/items_resets.h"

namespace varel::game {

void AddItemsResetHandlers() {
  resets::Inventory();
  resets::HandOver();
}

}  // namespace varel::game
