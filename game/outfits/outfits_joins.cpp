#include "game/outfits/outfits_joins.h"

namespace varel::game {

void WireOutfitsJoins() {}

}  // namespace varel::game
