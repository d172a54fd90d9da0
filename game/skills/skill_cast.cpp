/*
 * Builds a cast's node tree in Init and advances it with each Execute until the tree reports that
 * it is done. Init has to come first: without a tree, Execute ends the cast at once.
 */
#include "game/skills/skill_cast.h"

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "game/skills/nodes/skill_completed_node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_action_manager.h"

namespace varel::game {

void NodeSkill::Init() {
  templetId = model ? model->TemplateId : 0;
  auto manager = SKillActionManager::gi();
  node = manager ? manager->GetSkillInitNode(templetId) : nullptr;
  if (!node) {
    engine::console::Error("技能 " + std::to_string(model ? model->Id : 0) + " 没有可执行的节点树 (模板 " +
                           std::to_string(templetId) + ")");
    return;
  }
  // shared_from_this needs the cast to be held by a shared_ptr already, so Init cannot be called
  // from a constructor.
  node->Init(sender, shared_from_this());
}

void NodeSkill::Execute() {
  // Keeps EndCast from running a second time if a finished cast is advanced again.
  if (isCompleted) return;
  if (node) {
    node->Execute();
    isCompleted = node->isCompleted();
    if (!isCompleted || completedNodeRan) return;
    engine::console::Error("技能 " + std::to_string(model ? model->Id : 0) + " 的节点树结束时没有完成节点");
  }
  isCompleted = true;
  // Without its completed node nothing would end the action, or report to the cast that sent this one.
  node::SkillCompletedNode::EndCast(shared_from_this(), {});
}

}  // namespace varel::game
