#include "game/battle/battle_resets.h"

namespace varel::game {

void AddBattleResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::OpenBattleView();
}

}  // namespace varel::game
