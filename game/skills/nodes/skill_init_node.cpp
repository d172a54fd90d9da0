#include "game/skills/nodes/skill_init_node.h"

#include "game/skills/skill_action_manager.h"

namespace varel::game::node {
namespace {

[[maybe_unused]] const bool kInitMaker = [] {
  SKillActionManager::SetNodeMaker(SkillActionType::InitNode,
                                   [](const SkillAction&) { return std::make_shared<SkillInitNode>(); });
  return true;
}();

}  // namespace
}  // namespace varel::game::node
