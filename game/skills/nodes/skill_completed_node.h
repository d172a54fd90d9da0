#pragma once
// The last step of a cast. Its doing step collects the counter-attacks the hits provoked, grants the
// caster its energy and asks for the low-health lines; its completion ends the tree at once and carries on
// outside it: the follow-up skill, the counter-attacks one after another (fastest first), the pull-back of
// an intervening ally, and finally the end of the action. A follow-up cast reports back through its
// `SkillParent`, so only the first cast of a chain ends the action.
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "game/battle/skill.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game {

class AttackBackHandler;
using AttackBacks = std::vector<engine::Ref<AttackBackHandler>>;

// The link of a follow-up cast to the cast that sent it.
class SkillParent : public ParentSkill {
 public:
  std::vector<int32_t> roleIds;
  std::vector<int64_t> roleUids;
  AttackBacks attackBacks;
  std::function<void(std::shared_ptr<Skill>)> callBack;
  std::vector<int32_t> chain;  // the skill ids of the casts above, first cast first

  void RecordInfo(const AttackBacks& handlers) { AddAttackBack(handlers); }
  void AddAttackBack(const AttackBacks& handlers);
};

namespace node {

class SkillCompletedNode : public SkillNode {
 public:
  SkillCompletedNode() { skillNodeType = SkillNodeType::COMPLETED; }

  AttackBacks attackBacks;

  void RecordInfo(const AttackBacks& handlers);
  void RoundCompleted();
  void AttackBackOverHandler(AttackBackHandler* attackBackBuff);
  void Completed();
  void InvokeRoundEnd();

  // What a completed node does once its cast is over, also for a cast whose tree ended without one: the
  // parent link's callback, else one end of the action.
  static void EndCast(const std::shared_ptr<Skill>& cast, AttackBacks attackBacks);

 protected:
  void DoingHandler() override;
  void CompletedHandler() override;

 private:
  void StartFirst();
  bool roundEnded_ = false;
  int pullBacks_ = 0;
};

}  // namespace node
}  // namespace varel::game
