#pragma once
// The step that turns the cast's damage models into what is seen and kept: each unit's hit reaction timed
// to the effects, the numbers, HP and power once the step completes, the hit hooks of the buffs, the
// action's final log record, and the summoned units appearing. It ends after its last step report.
#include <functional>
#include <memory>

#include "engine/loop/task.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game::node {

class SkillBeHitNode : public SkillNode {
 public:
  struct ActionStruct {
    Role* target = nullptr;
    float delayTime = 0;
    std::function<void(Role*, int32_t)> callBack;
  };

  SkillBeHitNode() { skillNodeType = SkillNodeType::BEHIT; }

  int32_t stepCount = 0;

  void AttackAction();
  void SummonAction();
  void SetBeAttack(Role* target, int32_t effectCount);
  void SetComplete(float delayTime);
  void DoStepOver();

 protected:
  void DoingHandler() override;
  void CompletedHandler() override;

 private:
  engine::Task<void> RunHits();
  bool running_ = false;
  bool completedRan_ = false;
};

}  // namespace varel::game::node
