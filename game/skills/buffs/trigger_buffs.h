#pragma once
// Buffs that hand out other buffs: on a hit on the bearer, its critical hit, the end of its own action or
// its coming death (`BuffTrigger`), or at the end of every action that counts for its life
// (`RoundEndTrigger`). Both give through the buff manager, so the receivers' vetoes and repeat rules apply.
#include <functional>

#include "game/skills/buffs/buff.h"
#include "game/skills/buffs/buff_config.h"

namespace varel::game {

class BuffTrigger : public Buff {
 public:
  enum class TriggerType : int32_t { None = 0, Behited = 1, AtkCrit = 2, RoundEnd = 3, SelfDead = 4 };
  TriggerType triggerType = TriggerType::None;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  engine::Task<void> OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) override;
  engine::Task<void> DoAddBuff();
  engine::Task<void> PlayTriggerEffect(std::vector<Role*> targets, int targetType);
};

class RoundEndTrigger : public Buff {
 public:
  std::vector<BuffConfig> buffConfigs;
  int32_t speTargetBuffID = -1;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  engine::Task<void> DoExcute(std::shared_ptr<WaitRole> curRoundWRole,
                              std::function<void(std::shared_ptr<WaitRole>)> callBack);
};

}  // namespace varel::game
