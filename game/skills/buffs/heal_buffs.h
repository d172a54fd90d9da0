#pragma once
// Buffs that change HP or power directly rather than through a hit: heals and power gains (at once or at
// each counted action start), life steal, HP cuts, sacrifice and the revival of a falling bearer.
#include "game/skills/buffs/buff.h"

namespace varel::game {

class AddHpHandler : public Buff {
 public:
  int32_t addHp = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole> roundRole) override;
  void DoAction();
  // Mode "1" reads a ratio, the others a share in ten-thousandths; unreadable is 0.
  float GetParm2() const;
};

class AddPowerHandler : public Buff {
 public:
  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole> roundRole) override;
  void DoAction();
};

class VampireBuff : public Buff {
 public:
  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;
  void DoExcute(Role* role, const combat::DamageModel* damage);
};

class CutHpBuff : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};

class SacrificeBuff : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};

class LifeContinued : public Buff {
 public:
  engine::Task<void> OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
};

}  // namespace varel::game
