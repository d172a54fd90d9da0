#pragma once
// Buffs that change a damage model after it is built and before it is shown and applied: less damage taken
// (own, or from every enemy while the holder lives), more damage dealt (by the target's lost HP, its max HP,
// its harmful buffs; elemental damage of the holder's side), a cap on small hits, and small hits turned
// into healing. Each acts only in `OnAfterCreateDamageModel` and keeps no state.
#include <optional>
#include <utility>

#include "game/skills/buffs/buff.h"

namespace varel::game {

class DamageModifyBuff : public Buff {
 protected:
  bool IsHolder(const Role* unit) const;
  static bool Missed(const combat::DamageModel& m) { return m.Has(Miss) || m.Has(Invincible); }
};

class DamageReduce : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class SeeThrough : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class LostHPDamageUp : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
  // (step, bonus); none, logged, for a bad `Parm1`.
  std::optional<std::pair<float, float>> GetParam() const;
  float GetAddDamagesMutiple(const Role& target) const;
};

class MaxHPDamageUp : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class TargetDebuffDamageUp : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
  float GetAddDamagesMutiple(const Role& target) const;
};

class MagicEnhance : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class HpLimitDamageBuff : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

class DamageConversionBuff : public DamageModifyBuff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};

}  // namespace varel::game
