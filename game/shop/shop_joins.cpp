#include "game/shop/shop_joins.h"

namespace varel::game {

void WireShopJoins() {}

}  // namespace varel::game
