#pragma once
// The skill system's buff: what it keeps of its giving, the hooks the buff manager calls at the moments of
// a battle (each completes at once here; buff kinds override what they need) and the counting of its life.
// A kind with state of its own undoes it in `UndoState`, which every way of ending a buff runs.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/task.h"
#include "game/battle/buff_handler.h"
#include "game/skills/combat/damage_model.h"

namespace varel::game {

class Skill;
class WaitRole;
struct SkillModel;
namespace node {
class SkillInitNode;
}

// What counts as one unit of a buff's life (the row's `LastType`).
struct BuffLastType {
  enum : int {
    RIGHT_NOW = 0, PERSON_ROUND = 1, ALL_ROUND = 2, DAMAGE_ROUND = 3, PHYSICAL_DAMAGE_ROUND = 4,
    NOMAL_ATTACK_ROUND = 5, EFFECT_ROUND = 6, BEHITER_ROUND = 7, ACTION_PERSON_ROUND = 8, MISS_ATTACK_ROUND = 9,
  };
};

class Buff : public BuffHandler {
 public:
  using Roles = std::vector<Role*>;
  static constexpr int ATTR_UPDATE = 999999;

  std::shared_ptr<WaitRole> sender;
  std::shared_ptr<WaitRole> buffTarget;
  engine::Ref<Role> buffTargetRole;
  int buffType = 0;
  std::shared_ptr<Skill> skill;
  std::shared_ptr<node::SkillInitNode> initNode;
  bool didEffect = false;  // acted during the current action
  std::any args;
  bool playSounds = false;
  bool isResetAttr = true;
  int startRound = 0;

  int RemainRound() const;
  bool newBorn() const;

  virtual void Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                    std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
                    std::any args);
  // Gives the row's follow-up buffs, from this buff's giver; not awaited.
  virtual void AddNextBuff();
  virtual engine::Task<void> OnCreate();
  virtual engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole> curRound);
  virtual engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> curRound);
  virtual engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill);
  virtual void OnBeforeSeletRoles(Roles& /*targetRoles*/, Role& /*selectingRole*/, int /*targetType*/,
                                  const std::string& /*targetParam*/, Role* /*fireTarget*/) {}
  virtual void OnAfterSeletRoles(Roles& /*selectedTargets*/, Role& /*selectingRole*/, int /*targetType*/,
                                 const std::string& /*targetParam*/, Role* /*fireTarget*/) {}
  virtual void OnBeforeCreateDamageModel(Role* /*attacker*/, Role* /*bearer*/, combat::DamageSource /*source*/) {}
  virtual void OnAfterCreateDamageModel(Role* /*attacker*/, Role* /*bearer*/, combat::DamageModel& /*damageModel*/,
                                        const SkillModel* /*skillCfg*/) {}
  virtual void OnShowDamageHub(Role* /*bearer*/, combat::DamageModel& /*damageModel*/) {}
  virtual void OnBeforeDoSkill(std::shared_ptr<WaitRole> /*curRound*/) {}
  virtual void OnAfterCalST(std::shared_ptr<WaitRole> /*curRound*/, std::shared_ptr<WaitRole> /*preCalRound*/,
                            int& /*st*/) {}
  virtual void OnAfterSetDamage(Role* /*attacker*/, Role* /*beHurtRole*/, combat::DamageModel& /*damageModel*/) {}
  virtual engine::Task<void> OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead);
  virtual engine::Task<void> OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead);
  // True vetoes the buff about to be given.
  virtual bool OnBeforeAddBuff(const std::shared_ptr<WaitRole>& /*sender*/,
                               const std::shared_ptr<WaitRole>& /*bearer*/, const BuffModel& /*buffCfg*/) {
    return false;
  }

  // Whether the ending action `wRole` (with its cast, possibly null) counts as a unit of life of `lastType`.
  bool IsLifeCountRound(int lastType, const WaitRole* wRole, const Skill* skill) const;
  bool IsRoundBeforeEnd(int publicRound, int typeRound, int beforeEnd) const;
  bool BornRoundCanExcute() const;
  // Counts one ending action; at the end of its life the buff gives its follow-ups and ends.
  void LifeUpdate(const std::shared_ptr<WaitRole>& wRole, const std::shared_ptr<Skill>& skill);
  // Whether that action's life update will end the buff; the birth rule is not applied.
  bool EndsWith(const WaitRole* wRole, const Skill* skill) const;
  engine::Task<void> TryDoEndEffect(std::shared_ptr<WaitRole> wRole, std::shared_ptr<Skill> skill);
  // The row's trigger effect on the bearer, awaited; effects belong to the battle view, so until it shows
  // them this completes at once.
  engine::Task<void> PlayTriggerEffect();

  Role* Bearer() const;

 protected:
  void RestoreAttributes() final;
  // A kind's own undoing when the buff ends, before the row's attribute deltas go back.
  virtual void UndoState() {}
  // What a kind does once the buff has ended and its deltas are back.
  virtual void AfterEnd() {}
};

}  // namespace varel::game
