#include "game/items/items_resets.h"

namespace varel::game {

void AddItemsResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::Inventory();
  resets::HandOver();
}

}  // namespace varel::game
