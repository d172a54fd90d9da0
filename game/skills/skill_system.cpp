#include "game/skills/skill_system.h"

#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skill_cast.h"

namespace varel::game {

void InstallSkillSystem() {
  Skill::Factory = [] { return std::make_shared<NodeSkill>(); };
  SkillHelper::CondEvaluator = [](const Role& sender, const std::string& conds) {
    return SkillTargeting::IsSkillCondMeet(sender, conds);
  };
  SkillHelper::TargetSelector = [](Role& self, int targetType, const std::string& targetParam, Role* fireTarget) {
    return SkillTargeting::GetTargets(self, targetType, targetParam, fireTarget);
  };
}

}  // namespace varel::game
