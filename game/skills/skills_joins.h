#pragma once
#include <string>
#include <vector>

#include "engine/base/join.h"

namespace varel::game {

class ActionOrder;
class Role;

// What casts and buffs ask of the running battle beyond the buff seam. The skill system fills them with the
// battle flow's and the battle view's; empty, HP and power change on the fighter directly, an escape marks
// the fighter and nothing floats.
struct SkillsJoins {
  // HP and power changes with their log records, and escapes.
  engine::RequiredJoin<void(Role* sender, Role& target, int delta, float animTime)> updateHp{
      "SkillsJoins::updateHp"};
  engine::RequiredJoin<void(Role& target, int delta, bool pureAdd)> updatePower{"SkillsJoins::updatePower"};
  engine::RequiredJoin<int()> curActionId{"SkillsJoins::curActionId"};
  // The running battle's action queue; null (or unset) without one.
  engine::RequiredJoin<ActionOrder*()> actionOrder{"SkillsJoins::actionOrder"};
  engine::RequiredJoin<void(Role& escaping)> recordRoundEscapeRole{"SkillsJoins::recordRoundEscapeRole"};
  // The numbers floating over the units.
  engine::RequiredJoin<void(Role& target, int title, int amount)> showBuffDamage{
      "SkillsJoins::showBuffDamage"};
  engine::RequiredJoin<void(Role& target, int amount)> showCure{"SkillsJoins::showCure"};
  engine::RequiredJoin<void(Role& target, bool crit, int element, int amount)> showDamage{
      "SkillsJoins::showDamage"};
  // Energy orbs dropped at the unit: by orb kind, or as (big flag, power) lists.
  engine::RequiredJoin<void(Role& at, const std::vector<int>& kinds)> dropOrbKinds{
      "SkillsJoins::dropOrbKinds"};
  engine::RequiredJoin<void(Role& at, const std::vector<std::vector<int>>& orbs)> dropOrbs{
      "SkillsJoins::dropOrbs"};
  // The battle's public action count for the round log (0 while empty).
  engine::RequiredJoin<int()> publicRound{"SkillsJoins::publicRound"};
  // The buff system's say in a target selection: the first may take candidates out, the second add to the
  // result.
  using SelectRoles = void(std::vector<Role*>& roles, Role& selfRole, int targetType,
                           const std::string& targetParam, Role* fireTarget);
  engine::RequiredJoin<SelectRoles> beforeSelectRoles{"SkillsJoins::beforeSelectRoles"};
  engine::RequiredJoin<SelectRoles> afterSelectRoles{"SkillsJoins::afterSelectRoles"};

  static SkillsJoins& Get();
};

// Fills the battle's joins with this library's behaviour: casts played by node trees, the condition reader
// and target selection of `SkillHelper`, the buff manager, and what casts and buffs ask of the running
// battle. The wiring step calls it once; calling it again (a test) changes nothing.
void WireSkillsJoins();

}  // namespace varel::game
