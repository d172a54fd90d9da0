#pragma once
// The root of a cast's tree and the cast's shared record: the targets, the damage dealt to each unit, the
// crit and miss flags and the facing angle, read and written by the step nodes under it. It picks the
// targets and the angle, plays an ultimate's cut-in, then runs its step nodes in order.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object/game_object.h"
#include "game/skills/combat/damage_model.h"
#include "game/skills/nodes/node.h"

namespace varel::game {
class Role;
class Skill;
class WaitRole;
class SkillAnimeHelper;
struct SkillModel;
enum class RoleCamp;
}  // namespace varel::game

namespace varel::game::node {

enum class SkillNodeType : int32_t { SING = 0, PREPARE = 1, ATTACK = 2, BEHIT = 3, COMPLETED = 4, BUFF = 5 };

class SkillEffectNode;
class SkillSingNode;
class SkillPreNode;
class SkillNode;

class SkillInitNode : public Node {
 public:
  using BeHiter = std::pair<engine::Ref<Role>, std::shared_ptr<combat::DamageModel>>;

  SkillInitNode() { nodeType = NodeType::HEAD; }

  engine::Ref<Role> senderRole;
  std::shared_ptr<WaitRole> curSenderWaitRole;
  std::vector<engine::Ref<Role>> targetRoles;
  std::vector<engine::Ref<Role>> atkBuffRoles;
  std::weak_ptr<Skill> skill;  // the cast owns its tree
  std::shared_ptr<SkillModel> skillModel;
  int32_t nextSkillId = 0;
  int targetType = 0;
  int damageType = 0;
  int skillType = 0;
  RoleCamp targetCamp{};
  float angle = 0;
  bool isCrit = false;
  bool isSkilled = false;
  bool isMiss = false;
  int beHitTargetCount = 0;
  std::vector<BeHiter> beHiters;  // insertion order

  void Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<Skill> cast);
  void Execute() override;
  void DoHandler();
  void DoCutIn();

  Role* GetExTarget(Role& role, RoleCamp camp, int type) const;
  Role* GetBeTauntedSender(Role& role, RoleCamp camp) const;
  Role* GetTauntTarget(RoleCamp camp) const;
  static Role* GetSetFireTarget(const Role& selfRole, RoleCamp camp);

  // The units damaged by the cast, in the order they were hit; scattered shares left out, and misses too
  // when `removeMiss`.
  std::vector<Role*> GetSkillTargets(bool removeMiss) const;
  void Add2BeHiters(Role& target, std::shared_ptr<combat::DamageModel> damageModel, bool add2Segment);

 protected:
  void StartHandler() override;

 private:
  bool cutInWaiting_ = false;  // refused while another played: asked again once that one ends
};

// The step nodes of a cast; each knows the init node, the cast and its sibling steps.
class SkillNode : public Node {
 public:
  SkillNodeType skillNodeType = SkillNodeType::SING;
  std::weak_ptr<SkillInitNode> initNode;
  std::shared_ptr<WaitRole> curSenderWaitRole;
  engine::Ref<Role> sender;
  std::weak_ptr<Skill> skill;
  std::shared_ptr<SkillModel> skillModel;
  std::weak_ptr<SkillSingNode> singNode;
  std::weak_ptr<SkillPreNode> preNode;
  std::weak_ptr<SkillNode> attackNode;
  std::weak_ptr<SkillNode> beHitNode;
  std::weak_ptr<SkillNode> completedNode;
  std::shared_ptr<Node> effectNode;  // the node's own effect node, when it has one

  virtual void Init(const std::shared_ptr<SkillInitNode>& init);

  // The init node's direct children that are step nodes, in child order, and the first of each kind.
  struct Steps {
    std::vector<std::shared_ptr<SkillNode>> all;
    std::shared_ptr<SkillSingNode> sing;
    std::shared_ptr<SkillPreNode> pre;
    std::shared_ptr<SkillNode> attack, beHit, completed;
  };
  static Steps StepsOf(const SkillInitNode& init);
  // `Init` with the init node's steps found once for all of them.
  void Init(const std::shared_ptr<SkillInitNode>& init, const Steps& steps);
};

class SkillSingNode : public SkillNode {
 public:
  SkillSingNode() { skillNodeType = SkillNodeType::SING; }

 protected:
  void DoingHandler() override { nodeState = NodeState::COMPLETED; }
};

class SkillPreNode : public SkillNode {
 public:
  SkillPreNode() { skillNodeType = SkillNodeType::PREPARE; }

 protected:
  // With an effect node the effect moves this node on when it is ready.
  void DoingHandler() override;
};

}  // namespace varel::game::node
