#pragma once
// Builds the node tree of a skill template for one cast, from a fresh copy of the template's actions in
// the skill graph asset, so no two casts share a node and the asset itself never changes.
#include <functional>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "engine/assets/assets.h"
#include "game/skills/nodes/skill_action.h"

namespace varel::game {

namespace node {
class Node;
class SkillInitNode;
}  // namespace node

class SKillActionManager : public SingleClass<SKillActionManager> {
 public:
  using NodeMaker = std::function<std::shared_ptr<node::Node>(const SkillAction& action)>;

  std::vector<SkillAction>* skillActions = nullptr;  // the actions of the copy built by the last call
  std::shared_ptr<SkillActionData> skillActionData;  // that copy

  // A new tree for the template, or null (logged) when the asset has no graph for it or the graph has no
  // init node.
  std::shared_ptr<node::SkillInitNode> GetSkillInitNode(int skillModelID);
  // The action's node, built with its subtree on first use. A child id that matches no action, or that
  // leads back into the chain being built, is logged and left out.
  std::shared_ptr<node::Node> ConnectNode(SkillAction& skillAction);
  // A new node of the class the type names, with the action's fields copied in; null for a type without
  // a node class.
  std::shared_ptr<node::Node> GetNode(SkillActionType type, const SkillAction& action);
  void ClearResources() override;

  // The node class of each action type; WireSkillNodes (skill_system.h) registers them all.
  static void SetNodeMaker(SkillActionType type, NodeMaker maker);
  static size_t NodeMakerCount();

 private:
  std::shared_ptr<SkillNodeDatas> LoadGraphs();

  std::vector<const SkillAction*> path_;  // the chain ConnectNode is building, root first
  engine::Ref<engine::DataAsset> graphsAsset_;  // the graph asset as last loaded, while the resource layer keeps it
};

}  // namespace varel::game
