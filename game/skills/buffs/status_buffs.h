#pragma once
// Buffs that put their bearer in a state the rest of the battle reads: plain attribute changes, stun,
// immunity to buffs, invulnerability, extra actions and stepping in front of an ally.
#include "engine/base/math.h"
#include "game/skills/buffs/buff.h"

namespace varel::game {

class UpdateAttrHandler : public Buff {
 public:
  void Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
            std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
            std::any args) override;
};

// Sets one control flag on its bearer and the bearer's next action for the buff's life, and gives the
// following `lastNum` - 1 actions the flag too, each at the fixed controlled action time.
class ControlFlagBuff : public Buff {
 public:
  int32_t lastNum = 0;

  engine::Task<void> OnCreate() override;
  void OnAfterCalST(std::shared_ptr<WaitRole> curRound, std::shared_ptr<WaitRole> preCalRound, int& st) override;

 protected:
  virtual int Flag() const = 0;
  void AfterEnd() override;
};

class StunHandler : public ControlFlagBuff {
 protected:
  int Flag() const override;
};

class BuffImmunity : public Buff {
 public:
  bool OnBeforeAddBuff(const std::shared_ptr<WaitRole>& sender, const std::shared_ptr<WaitRole>& bearer,
                       const BuffModel& buffCfg) override;
};

// The damage flag of the same name lives in this namespace; the buff lives in its own.
namespace buffs {
class Invincible : public Buff {
 public:
  void OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                const SkillModel* skillCfg) override;
};
}  // namespace buffs

// Type 14 acts again once when given; type 13 once for every unit its bearer kills.
class OnceAgain : public Buff {
 public:
  static constexpr int ONCE_AGAIN_SKILLED = 13, ONCE_AGAIN_ACTION = 14;
  engine::Task<void> OnCreate() override;
  engine::Task<void> OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
  void DoOnceAgain();
};

// Steps in front of an ally about to be hit, takes a share of the hit off and gives its row's buffs.
class Intervene : public Buff {
 public:
  float duration = 0.4f;
  float noDamageRate = 0;
  float hpPercent = 0;
  float maxCount = 0;
  float curCount = 0;
  engine::Vector3 gueenOrigin{};
  engine::Vector3 masterOrigin{};
  engine::Ref<Role> gueenRole;
  bool back2OriginIsCompelted = true;

  engine::Task<void> OnCreate() override;
  bool CountIsEnough() const;
  combat::DamageModel& UpdateDamage(combat::DamageModel& damageModel);
  void Move2Target(Role* target, std::function<void()> callBack);
  // Runs on its own; `onAddOver` comes when every entry's buffs are given.
  void AddBuff(std::function<void()> onAddOver);
  void Back2Origin(std::function<void()> callBack);

 private:
  engine::Task<void> GiveBuffs(std::function<void()> onAddOver);
};

}  // namespace varel::game
