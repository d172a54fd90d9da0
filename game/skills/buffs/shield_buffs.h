#pragma once
// Shields that absorb incoming damage (a set amount, or a share of the units just taunted), a buff that
// turns the HP lost in an action into a shield, the crystal that takes the holder's turns and shatters for
// damage when an enemy hits it, and the swap of the holder's normal attack skill.
#include <utility>

#include "game/skills/buffs/status_buffs.h"

namespace varel::game {

class ShieldBuff : public Buff {
 public:
  int32_t AbsorbDamageVal = 0;

  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class AbsorbDamageShield : public ShieldBuff {
 public:
  engine::Task<void> OnCreate() override;
  static int32_t GetAbsorbDamageVal(const Role* sender, const BuffModel& buffModel, const std::any& args);
};

class ShieldForTaunt : public ShieldBuff {
 public:
  engine::Task<void> OnCreate() override;
  static int32_t GetAbsorbDamageVal(const Role& buffTargetRole, const BuffModel& buffModel);
};

class ShieldConvenseBuff : public Buff {
 public:
  int32_t startHp = 0;

  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> curRound) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
};

class CrystalState : public ControlFlagBuff {
 public:
  bool targetBeHited = false;

  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void CheckCrystalStateHandler(Role* target);
  // (attack ratio, multiplier against tagged units); none, logged, for a bad `Parm2`.
  std::optional<std::pair<float, float>> GetParm() const;

 protected:
  int Flag() const override;
};

class ChangeSkill : public Buff {
 public:
  void OnBeforeDoSkill(std::shared_ptr<WaitRole> curRound) override;
};

}  // namespace varel::game
