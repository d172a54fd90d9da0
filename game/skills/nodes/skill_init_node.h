#pragma once
// The root of a cast's tree: it can only be a root.
#include "game/skills/nodes/node.h"

namespace varel::game::node {

class SkillInitNode : public Node {
 public:
  SkillInitNode() { nodeType = NodeType::HEAD; }
};

}  // namespace varel::game::node
