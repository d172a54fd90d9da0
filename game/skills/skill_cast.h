#pragma once
// A cast played by its node tree: a fresh tree of the row's template, advanced once a frame by the caster.
#include <memory>

#include "game/battle/skill.h"

namespace varel::game {

namespace node {
class SkillInitNode;
}

class NodeSkill : public Skill, public std::enable_shared_from_this<NodeSkill> {
 public:
  std::shared_ptr<WaitRole> target;  // not used
  std::shared_ptr<node::SkillInitNode> node;
  int32_t templetId = 0;
  bool completedNodeRan = false;  // set by the tree's completed node

  // A row without a graph (or a graph without an init node) is logged and the cast ends at its first step.
  // A cast whose tree ends without its completed node running ends as that node would (logged).
  void Init() override;
  void Execute() override;
};

}  // namespace varel::game
