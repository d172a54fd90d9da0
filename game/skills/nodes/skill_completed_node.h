#pragma once
// The last step of a cast. Its doing step collects the counter-attacks the hits provoked, grants the
// caster its energy and asks for the low-health lines; its completion ends the tree at once and carries on
// outside it: the follow-up skill, the counter-attacks one after another (fastest first), the pull-back of
// an intervening ally, and finally the end of the action. A follow-up cast reports back through its
// `SkillParent`, so only the first cast of a chain ends the action.
#include <functional>
#include <memory>
#include <vector>

#include "game/battle/skill.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game {

// A counter-attack buff: answers a cast (or declines) and calls `onEnd` with itself exactly once.
class AttackBackHandler {
 public:
  virtual ~AttackBackHandler() = default;
  virtual void DoAttack(std::shared_ptr<node::SkillInitNode> initNode,
                        std::function<void(AttackBackHandler*)> onEnd) = 0;
  virtual Role* AttackBackBearer() const = 0;
};

// The link of a follow-up cast to the cast that sent it.
class SkillParent : public ParentSkill {
 public:
  std::vector<int32_t> roleIds;
  std::vector<int64_t> roleUids;
  std::vector<AttackBackHandler*> attackBacks;
  std::function<void(std::shared_ptr<Skill>)> callBack;
  std::vector<int32_t> chain;  // the skill ids of the casts above, first cast first

  void RecordInfo(const std::vector<AttackBackHandler*>& handlers) { AddAttackBack(handlers); }
  void AddAttackBack(const std::vector<AttackBackHandler*>& handlers);
};

namespace node {

class SkillCompletedNode : public SkillNode {
 public:
  SkillCompletedNode() { skillNodeType = SkillNodeType::COMPLETED; }

  std::vector<AttackBackHandler*> attackBacks;

  void RecordInfo(const std::vector<AttackBackHandler*>& handlers);
  void RoundCompleted();
  void AttackBackOverHandler(AttackBackHandler* attackBackBuff);
  void Completed();
  void InvokeRoundEnd();

  // What a completed node does once its cast is over, also for a cast whose tree ended without one: the
  // parent link's callback, else one end of the action.
  static void EndCast(const std::shared_ptr<Skill>& cast, std::vector<AttackBackHandler*> attackBacks);

 protected:
  void DoingHandler() override;
  void CompletedHandler() override;

 private:
  bool roundEnded_ = false;
  int pullBacks_ = 0;
};

}  // namespace node
}  // namespace varel::game
