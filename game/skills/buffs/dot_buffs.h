#pragma once
// Buffs that hurt at fixed moments of the action cycle: frostbite when the holder's action starts, poison
// and burn when it ends (poison also after actions that hit the holder), bleeding of a share of the
// damage that gave it, and spores that burst on the marked units and heal the holder's side with the sum.
#include <utility>

#include "game/skills/buffs/buff.h"

namespace varel::game {

class ColdInjury : public Buff {
 public:
  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> roundRole) override;
  std::pair<int32_t, int32_t> GetDamage() const;
  int32_t GetColdInjuryDamage() const;
};

class Poison : public Buff {
 public:
  bool targetBeHited = false;

  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> roundRole, std::shared_ptr<Skill> skill) override;
  // (own action, on hit): by the giver's attack, or the row's fixed amounts without a giver.
  std::pair<int32_t, int32_t> GetDamage() const;
  engine::Task<void> DoExecute(Role* role, int32_t damage);
};

class Burn : public Buff {
 public:
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> roundRole, std::shared_ptr<Skill> skill) override;
  void DoExecute(Role* role);
};

class HpOutflow : public Buff {
 public:
  int32_t skillTotalDamage = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
};

class SporeInvokeBuff : public Buff {
 public:
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
};

}  // namespace varel::game
