/*
 * Hands out one shared set of joins, built at first use.
 */
#include "game/skills/skills_joins.h"

namespace varel::game {

SkillsJoins& SkillsJoins::Get() {
  static SkillsJoins joins;
  return joins;
}

}  // namespace varel::game
