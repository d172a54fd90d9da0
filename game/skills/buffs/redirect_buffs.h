#pragma once
// Buffs that send damage elsewhere or answer it: the scatter mark (the attack node shares a hit on its
// holder among the holder's living teammates), the return of the damage the holder took when the buff runs
// out, and the counter-attack that answers an enemy hit (optionally dodging it) once the cast is over.
#include <functional>
#include <map>
#include <memory>

#include "game/skills/buffs/buff.h"

namespace varel::game {

class Effect;

class DamageScatterBuff : public Buff {
 public:
  std::map<Role*, engine::Ref<Effect>> teamateEffs;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
  void SetDidEffect() { didEffect = true; }

 protected:
  void UndoState() override;
};

class ReturnDamageBuff : public Buff {
 public:
  int32_t totalSufferDamage = 0;

  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  engine::Task<void> DoReturnDamage(engine::Ref<Role> target);
};

class AttackBackHandler : public Buff {
 public:
  int32_t gapRound = 0;
  bool doAttackBack = false;

  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
  void OnShowDamageHub(Role* bearer, combat::DamageModel& damageModel) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  // Answers the cast of `initNode` (or declines); `onEnd` comes exactly once, with this buff.
  void DoAttack(std::shared_ptr<node::SkillInitNode> initNode, std::function<void(AttackBackHandler*)> onEnd);
  void SendAttackBackSkill(std::shared_ptr<node::SkillInitNode> initNode,
                           std::function<void(AttackBackHandler*)> onEnd);
};

// Shows a buff's effect for `holder` at `at` with `at` as the only hit unit; its delay-next time, or -1.
float ShowBuffEffect(Role* holder, Role* at, const std::string& name, engine::Ref<Effect>* made = nullptr);

}  // namespace varel::game
