#pragma once
// The buff system's hooks at the moments of a battle. The buff system derives its manager from this one and
// hands it over through BattleJoins::buffManager; this base has no buffs to run, so each of its hooks
// completes at once.
#include <any>
#include <memory>

#include "engine/loop/task.h"
#include "engine/object/object.h"

namespace varel::game {

class Role;
class Skill;
class WaitRole;
struct BuffModel;

class BuffManager {
 public:
  virtual ~BuffManager() = default;

  // The buff system's manager, or the base one.
  static BuffManager& gi();

  // Puts a buff of the row's type on the target's fighter (unless a buff there vetoes it); completes when
  // its creation has run.
  virtual engine::Task<void> SetBuff(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                                     std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill,
                                     bool playSounds, std::any args);
  virtual engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole> roundAction);
  virtual engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> roundAction);
  virtual engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill);
  virtual engine::Task<void> BuffTryDoEndEffect(std::shared_ptr<WaitRole> roundAction,
                                                std::shared_ptr<Skill> skill);
  // Ages every buff of the fighters in battle and ends the expired ones.
  virtual void BuffLifeUpdate(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill);
  // A "before" hook may give the dead fighter health back; `killer` may be null.
  virtual engine::Task<void> OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead);
  virtual engine::Task<void> OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead);
  virtual void OnBeforeDoSkill(std::shared_ptr<WaitRole> wRole);
  // Lets control buffs weigh the delay `st` of `preCalRound`, timed after the base action `curRound`.
  virtual void OnAfterCalST(std::shared_ptr<WaitRole> curRound, std::shared_ptr<WaitRole> preCalRound, int& st);
};

}  // namespace varel::game
