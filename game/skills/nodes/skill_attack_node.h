#pragma once
// The step that decides what the cast does to each target: hit or miss, each hit unit's damage model, an
// ally stepping in for the main character, scattered shares, or the units a summon brings. It changes no
// HP: the be-hit step applies the models. It also shows a unit's numbers when the visual hit lands.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/task.h"
#include "engine/tween/tween.h"
#include "game/skills/combat/damage_model.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game::node {

class SkillAttackNode : public SkillNode {
 public:
  SkillAttackNode() { skillNodeType = SkillNodeType::ATTACK; }

  engine::TweenRef nextDelayTween;

  void AttackAction();
  void PassiveSkillAction();
  void SummonAction();
  // True when an ally stepped in: `callBack` then runs once it has arrived.
  bool CountDamage(Role* target, bool isMiss, const std::vector<Role*>& hits, const std::function<void()>& callBack);
  std::shared_ptr<combat::DamageModel> GetDamage(Role* target, bool isMiss);
  bool IsCanAction(Role* role, const std::vector<Role*>& hits) const;
  void DoDamageScatter();
  void DoAction(const std::vector<Role*>& hits);
  void DoDamage(Role* target);
  void SegmentDamage(Role* target, int32_t index);
  void ShowDamage(Role* target, const std::shared_ptr<combat::DamageModel>& damageModel, int32_t index);
  const combat::SegmentDamage* GetSegmentDamage(const combat::DamageModel& damageModel, int32_t index) const;
  int GetEmptyPos() const;
  bool PosIsEmpty(int posIndex) const;

  // The model of a unit in the cast's record of hits, or null.
  std::shared_ptr<combat::DamageModel> ModelOf(const Role* target) const;

 protected:
  void DoingHandler() override;

 private:
  engine::Task<void> Run();
  // Completes now, or after the attack effect's `delayNext` when it has one.
  void FinishAfterDelay();
  bool running_ = false;
  bool countingDone_ = false;
  int pendingArrivals_ = 0;  // interventions still on their way
};

}  // namespace varel::game::node
