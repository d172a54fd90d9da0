#pragma once
// The hit check, the damage formula and the building of a hit's damage model. Single-precision factors in
// a fixed order: the battle log is checked against the same arithmetic elsewhere, so the order matters.
#include <cstdint>

#include "game/skills/combat/damage_model.h"

namespace varel::game {

class Role;
struct SkillModel;

class SkillDamage {
 public:
  // (sender's hit - target's dodge) in percent against one draw of the battle's random source.
  static bool IsHit(const Role& sender, const Role& target);
  // One (element, coefficient) pair by the formula; element 0 is physical, anything else elemental.
  static int32_t Damage(const Role& sender, const Role& target, int skillType, int element, float coefficient);
  // One segment per ";" part of the skill's coefficient text; a malformed pair is logged and left out.
  static combat::SegmentList GetDamage(const SkillModel& skillModel, const Role& sender, const Role& target,
                                       int skillType);

  // The model of one hit. `castSkillType` is the queued action's skill type; `targetType` the cast's.
  // `isCrit` is set when the critical check passes.
  static combat::DamageModel BuildModel(const SkillModel& skillModel, const Role& sender, const Role& target,
                                        int castSkillType, int targetType, bool isMiss, bool& isCrit);
};

}  // namespace varel::game
