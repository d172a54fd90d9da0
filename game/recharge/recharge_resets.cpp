#include "game/recharge/recharge_resets.h"

namespace varel::game {

void AddRechargeResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::VersionsLookup();
}

}  // namespace varel::game
