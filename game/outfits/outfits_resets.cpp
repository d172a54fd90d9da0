/*
 * Gathers the outfits' per-file reset registrations behind one call.
 */
#include "game/outfits/outfits_resets.h"

namespace varel::game {

void AddOutfitsResetHandlers() {
  resets::ClothingRecords();
}

}  // namespace varel::game
