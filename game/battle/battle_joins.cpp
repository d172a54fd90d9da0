/*
 * Holds the program's single BattleJoins, built on the first Get.
 */
#include "game/battle/battle_joins.h"

namespace varel::game {

BattleJoins& BattleJoins::Get() {
  static BattleJoins joins;
  return joins;
}

}  // namespace varel::game
