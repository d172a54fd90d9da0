#pragma once
// Hands out the buffs of a cast's skill row. Under the attack node it gives the attack's buffs before the
// damage; under the be-hit node it gives the be-hit buffs while the hits play and its own list when the
// step is over. Each pass sets all buffs of one entry before it picks the units of the next.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/task.h"
#include "game/skills/buffs/buff_config.h"
#include "game/skills/nodes/node.h"

namespace varel::game {
class Role;
class Skill;
}  // namespace varel::game

namespace varel::game::node {

class SkillInitNode;
class SkillNode;

class SkillBuffNode : public FieldNode {
 public:
  std::weak_ptr<SkillNode> skillNode;
  std::weak_ptr<SkillInitNode> initNode;
  std::weak_ptr<Skill> skill;
  engine::Ref<Role> sender;
  std::vector<BuffConfig> buffConfigs;
  int32_t index = 0;
  float waitTime = 0;

  void BeAddNodeHandler(const NodePtr& parent) override;
  bool IsCanSetBuff(Role* target, const BuffConfig& buffConfig) const;
  engine::Task<void> DoAttackBuff(std::any param);
  void DoBehitedBuff(std::function<void()> onOver);
  void DoBehitedOverBuff(std::function<void()> onOver);

 protected:
  void StartHandler() override;

 private:
  engine::Task<void> BehitedPass(std::vector<BuffConfig> configs, std::function<void()> onOver);
};

}  // namespace varel::game::node
