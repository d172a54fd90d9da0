#include "game/items/items_joins.h"

namespace varel::game {

void WireItemsJoins() {}

}  // namespace varel::game
