#include "game/characters/characters_resets.h"

namespace varel::game {

void AddCharactersResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::SkillLevelTables();
}

}  // namespace varel::game
