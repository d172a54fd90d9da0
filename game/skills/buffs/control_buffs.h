#pragma once
// Buffs that take a unit's actions or its visibility away. Confusion, madness, sleep and freeze make the
// bearer's actions controlled (skipped, at a fixed action time); confusion and madness also make it hurt
// itself, sleep ends on a hit, freeze hides the bearer from every selection, conceal from single-target
// selection by the other side, and escape takes the bearer out of the battle.
#include "game/skills/buffs/status_buffs.h"

namespace varel::game {

// The self-hit of confusion and madness at the end of the bearer's action, capped over the buff's life.
class SelfHitBuff : public ControlFlagBuff {
 public:
  int32_t totalDamage = 0;
  int32_t maxDamage = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;

 protected:
  virtual bool RollsToHit() { return true; }
};

class ConfusionBuff : public SelfHitBuff {
 protected:
  int Flag() const override;
  bool RollsToHit() override;
};

class Madness : public SelfHitBuff {
 protected:
  int Flag() const override;
};

class SleepBuff : public ControlFlagBuff {
 public:
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;

 protected:
  int Flag() const override;
};

// The battle's freeze and conceal marks (what the unit card tests) have these names in this namespace; the
// buffs live in their own and put the marks on for their lives.
namespace buffs {

class FreezeBuff : public ControlFlagBuff {
 public:
  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void OnBeforeSeletRoles(Roles& targetRoles, Role& selectingRole, int targetType, const std::string& targetParam,
                          Role* fireTarget) override;

 protected:
  int Flag() const override;
  void UndoState() override;

 private:
  engine::Ref<BuffHandler> mark_;
};

class ConcealBuff : public Buff {
 public:
  bool isConcealing = true;
  int concealCD = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void OnBeforeSeletRoles(Roles& targetRoles, Role& selectingRole, int targetType, const std::string& targetParam,
                          Role* fireTarget) override;
  void OnAfterSeletRoles(Roles& selectedTargets, Role& selectingRole, int targetType,
                         const std::string& targetParam, Role* fireTarget) override;

 protected:
  void UndoState() override;

 private:
  engine::Ref<BuffHandler> mark_;
};

}  // namespace buffs

class EscapeBuff : public Buff {
 public:
  int escapeRoundCountDown = -1;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> curRound) override;
  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;

 private:
  void DoEscape();
};

}  // namespace varel::game
