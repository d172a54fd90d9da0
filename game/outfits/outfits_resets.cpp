#include "game/outfits/outfits_resets.h"

namespace varel::game {

void AddOutfitsResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::ClothingRecords();
}

}  // namespace varel::game
