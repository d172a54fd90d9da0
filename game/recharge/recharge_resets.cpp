/*
 * Passes the recharge's reset registration on to the versions lookup's handler.
 */
#include "game/recharge/recharge_resets.h"

namespace varel::game {

void AddRechargeResetHandlers() {
  resets::VersionsLookup();
}

}  // namespace varel::game
