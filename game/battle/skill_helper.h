#pragma once
// What the battle asks of the skill system's helpers: a skill's condition test and the target selection.
// The skill system installs both when it starts; until then only a skill without conditions has them met and
// no target type selects anyone.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/join.h"

namespace varel::game {

class Role;

class SkillHelper : public SingleMonoBehaviour<SkillHelper> {
 public:
  static inline engine::RequiredJoin<bool(const Role& sender, const std::string& conds)> CondEvaluator{
      "SkillHelper::CondEvaluator"};
  static inline engine::RequiredJoin<std::vector<Role*>(Role& self, int targetType,
                                                        const std::string& targetParam, Role* fireTarget)>
      TargetSelector{"SkillHelper::TargetSelector"};

  // Whether the skill's `Conds` hold for the caster; an empty expression always holds.
  static bool IsSkillCondMeet(const Role& sender, const std::string& conds) {
    if (conds.empty()) return true;
    return CondEvaluator ? CondEvaluator(sender, conds) : false;
  }

  // The fighters a target type and parameter select for `self`; `fireTarget` is the player's focus target.
  static std::vector<Role*> GetTargets(Role& self, int targetType, const std::string& targetParam,
                                       Role* fireTarget) {
    return TargetSelector ? TargetSelector(self, targetType, targetParam, fireTarget) : std::vector<Role*>{};
  }
};

}  // namespace varel::game
