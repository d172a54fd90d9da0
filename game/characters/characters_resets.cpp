/*
 * Gathers the characters' reset registrations behind a single call.
 */
#include "game/characters/characters_resets.h"

namespace varel::game {

void AddCharactersResetHandlers() {
  resets::SkillLevelTables();
}

}  // namespace varel::game
