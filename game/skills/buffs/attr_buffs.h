#pragma once
// Buffs that change attributes in ways a row's attribute list can't: by the holder's lost HP, current HP
// following a changed max HP, on a chosen group of other units, by a depth that grows with the own side's
// actions and shrinks with the other side's, and on the struck unit only while the holder's hit on it is
// computed.
#include <map>
#include <utility>
#include <vector>

#include "game/skills/buffs/buff.h"

namespace varel::game {

using AttDeltas = std::vector<std::pair<int32_t, int32_t>>;  // (attribute, applied delta)

class HpLinkedUpAtt : public Buff {
 public:
  AttDeltas ChangeAtts;

  engine::Task<void> OnCreate() override;
  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) override;
  void RefreshEff();
  void CancleEff();

 protected:
  void UndoState() override { CancleEff(); }
};

class MaxHpUp : public Buff {
 public:
  engine::Task<void> OnCreate() override;
  void SetCurHp(int32_t deltaHp, int32_t newMaxHp);
  bool IsBeneficial() const;

 protected:
  void UndoState() override;
  void AfterEnd() override;

 private:
  int32_t maxBeforeEnd_ = 0;
};

class AttGlowBuff : public Buff {
 public:
  std::vector<engine::Ref<Role>> changedRoles;

  engine::Task<void> OnCreate() override;
  void ChangeRoleAtt(Role& role, bool state);

 protected:
  void UndoState() override;
};

class AttributeDeepen : public Buff {
 public:
  float curDepth = 0;
  float maxDepth = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void ChangeAttribute(bool reset);

 protected:
  void UndoState() override;

 private:
  bool applied_ = false;
};

class DamagedAttChange : public Buff {
 public:
  struct AttParam {
    bool percent = false;
    int32_t attribute = 0;
    int32_t value = 0;
  };
  std::vector<AttParam> attParams;
  // Per struck unit: a unit's changes are undone on its own model, or at the latest when the action ends.
  struct Record {
    engine::Ref<Role> role;
    const Role* key = nullptr;
    AttDeltas deltas;
  };
  std::vector<Record> deltaRecords;

  engine::Task<void> OnCreate() override;
  void OnBeforeCreateDamageModel(Role* attacker, Role* bearer, combat::DamageSource source) override;
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void ChangeAttribution(Role& role);
  void RevertAttribution(Role& role);

 protected:
  void UndoState() override;
};

}  // namespace varel::game
