/*
 * Passes registration on to each handler of the battle's reset list.
 */
#include "game/battle/battle_resets.h"

namespace varel::game {

void AddBattleResetHandlers() {
  resets::OpenBattleView();
}

}  // namespace varel::game
