#pragma once
// What the battle asks of the skill system's helpers: a skill's condition test and the target selection,
// through BattleJoins' `condEvaluator` and `targetSelector`.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "game/battle/battle_joins.h"

namespace varel::game {

class Role;

class SkillHelper : public SingleMonoBehaviour<SkillHelper> {
 public:
  // Whether the skill's `Conds` hold for the caster; an empty expression always holds.
  static bool IsSkillCondMeet(const Role& sender, const std::string& conds) {
    if (conds.empty()) return true;
    auto& evaluate = BattleJoins::Get().condEvaluator;
    return evaluate ? evaluate(sender, conds) : false;
  }

  // The fighters a target type and parameter select for `self`; `fireTarget` is the player's focus target.
  static std::vector<Role*> GetTargets(Role& self, int targetType, const std::string& targetParam,
                                       Role* fireTarget) {
    auto& select = BattleJoins::Get().targetSelector;
    return select ? select(self, targetType, targetParam, fireTarget) : std::vector<Role*>{};
  }
};

}  // namespace varel::game
