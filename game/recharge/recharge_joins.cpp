#include "game/recharge/recharge_joins.h"

namespace varel::game {

void WireRechargeJoins() {}

}  // namespace varel::game
