#pragma once
// The battle's buff service: the one way a buff comes into being (veto, kind by the row's type, repeat
// rule, attach, start) and the carrier of every buff hook to every buff of every unit. It keeps no state:
// the buffs are components on the units, oldest first.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "game/battle/buff_manager.h"
#include "game/skills/combat/damage_model.h"

namespace varel::game {

class Buff;
struct SkillModel;

// The row's `RepeatType`.
struct BuffRepeatType {
  enum : int { NO_SUPERIMPOSE_OVERRIDE = 0, SUPERIMPOSE = 1, OVERRIDE = 2 };
};

class SkillBuffManager : public BuffManager {
 public:
  using Roles = std::vector<Role*>;
  using Maker = std::function<Buff*(engine::GameObject&)>;

  // The installed manager when it is this one, else null.
  static SkillBuffManager* Get();

  // The buff kind made for rows of `type`; each kind registers itself when the skill system starts.
  static void SetBuffMaker(int type, Maker maker);
  template <class T>
  static void SetBuffKind(int type) {
    SetBuffMaker(type, [](engine::GameObject& go) -> Buff* { return go.AddComponent<T>(); });
  }
  // The maker for a row type: null for 0; a plain attribute buff for a type outside the known kinds.
  static Maker MakerFor(int type);

  // Applies (state true) or takes back a row's attribute deltas; the sums per attribute.
  static std::map<int, int> UpdateAttr(const BuffModel& buffModel, Role& role, bool state);

  engine::Task<void> SetBuff(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                             std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
                             std::any args) override;
  // The repeat rule and the attachment; null when refused.
  Buff* AddBuff(const Maker& maker, const std::shared_ptr<WaitRole>& buffTarget, const BuffModel& buffModel);

  // Every unit in battle once per buff of row `markBuffId` it carries.
  Roles GetBuffMarkRoles(int markBuffId) const;

  engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole> roundAction) override;
  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> roundAction) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill) override;
  engine::Task<void> BuffTryDoEndEffect(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill) override;
  void BuffLifeUpdate(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill) override;
  engine::Task<void> OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
  engine::Task<void> OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
  void OnBeforeDoSkill(std::shared_ptr<WaitRole> wRole) override;
  void OnAfterCalST(std::shared_ptr<WaitRole> curRound, std::shared_ptr<WaitRole> preCalRound, int& st) override;

  void OnBeforeSeletRoles(Roles& roles, Role& selfRole, int targetType, const std::string& targetParam,
                          Role* fireTarget);
  void OnAfterSeletRoles(Roles& selectedTargets, Role& selfRole, int targetType, const std::string& targetParam,
                         Role* fireTarget);
  void OnBeforeCreateDamageModel(Role* attacker, Role* bearer, combat::DamageSource source);
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg);
  void OnShowDamageHub(Role* bearer, combat::DamageModel& damageModel);
  void OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel);
  bool OnBeforeAddBuff(const std::shared_ptr<WaitRole>& sender, const std::shared_ptr<WaitRole>& bearer,
                       const BuffModel& buffCfg);

 private:
  // Calls `hook` on every buff: units fixed at the start, each unit's buffs read when it is reached. A hook
  // that throws is logged and the walk goes on.
  template <class Hook>
  static void Walk(bool containNotInBattle, int priorityCamp, Hook&& hook);
  static engine::Task<void> WalkAwaiting(bool containNotInBattle, std::function<engine::Task<void>(Buff&)> hook);
};

// Puts the buff manager into the battle's seam, registers the buff kinds and fills the targeting's joins
// (WireSkillsJoins calls it).
void WireBuffSystem();

}  // namespace varel::game
