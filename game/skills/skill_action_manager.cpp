#include "game/skills/skill_action_manager.h"

#include <algorithm>
#include <map>

#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "game/skills/nodes/node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "resources/resource_manager.h"

namespace varel::game {

namespace {

std::map<SkillActionType, SKillActionManager::NodeMaker>& Makers() {
  static std::map<SkillActionType, SKillActionManager::NodeMaker> makers;
  return makers;
}

}  // namespace

std::shared_ptr<SkillNodeDatas> SKillActionManager::LoadGraphs() {
  // The resource layer answers with the asset it keeps for as long as that lives; asking it again at every
  // cast cost as much as the rest of the cast's set-up.
  if (graphsAsset_) return graphsAsset_->As<SkillNodeDatas>();
  try {
    auto* asset = ResourceManager::LoadByResources<engine::DataAsset>(SkillNodeDatas::kPath);
    graphsAsset_ = asset;
    return asset ? asset->As<SkillNodeDatas>() : nullptr;
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SkillNodeData: ") + e.what());
    return nullptr;
  }
}

void SKillActionManager::SetNodeMaker(SkillActionType type, NodeMaker maker) { Makers()[type] = std::move(maker); }

size_t SKillActionManager::NodeMakerCount() { return Makers().size(); }

std::shared_ptr<node::SkillInitNode> SKillActionManager::GetSkillInitNode(int skillModelID) {
  auto graphs = LoadGraphs();
  if (!graphs) {
    engine::console::Error("SkillNodeData asset is missing");
    return nullptr;
  }
  auto entry = std::find_if(graphs->singleSkillNodeDatas.begin(), graphs->singleSkillNodeDatas.end(),
                            [&](const SingleSkillNodeData& e) { return e.skillModelID == skillModelID; });
  if (entry == graphs->singleSkillNodeDatas.end() || !entry->skillActionData) {
    engine::console::Error("技能模板没有节点图: " + std::to_string(skillModelID));
    return nullptr;
  }
  // Copying the records copies their stored values; the run-time node links are cleared.
  skillActionData = std::make_shared<SkillActionData>(*entry->skillActionData);
  for (SkillAction& action : skillActionData->skillActions) action.node.reset();
  skillActions = &skillActionData->skillActions;
  auto root = std::find_if(skillActions->begin(), skillActions->end(),
                           [](const SkillAction& a) { return a.actionType == SkillActionType::InitNode; });
  if (root == skillActions->end()) {
    engine::console::Error("技能模板没有初始节点: " + std::to_string(skillModelID));
    return nullptr;
  }
  path_.clear();
  auto init = std::dynamic_pointer_cast<node::SkillInitNode>(ConnectNode(*root));
  // The tree owns its nodes: the copy lets go of them, so a cast's nodes (and a delay's timer) end with it.
  for (SkillAction& action : *skillActions) action.node.reset();
  if (!init) engine::console::Error("技能模板的初始节点无法创建: " + std::to_string(skillModelID));
  return init;
}

std::shared_ptr<node::Node> SKillActionManager::ConnectNode(SkillAction& skillAction) {
  if (skillAction.node) return skillAction.node;
  skillAction.node = GetNode(skillAction.actionType, skillAction);
  if (!skillAction.node) return nullptr;
  path_.push_back(&skillAction);
  for (int32_t id : skillAction.nextIDs) {
    auto child = std::find_if(skillActions->begin(), skillActions->end(),
                              [&](const SkillAction& a) { return a.actionID == id; });
    if (child == skillActions->end()) {
      engine::console::Error("技能节点 " + std::to_string(skillAction.actionID) + " 的子节点不存在: " +
                             std::to_string(id));
      continue;
    }
    // A passage that goes back up the chain would make a pass recurse for ever.
    if (std::find(path_.begin(), path_.end(), &*child) != path_.end()) {
      engine::console::Error("技能节点 " + std::to_string(skillAction.actionID) + " 的子节点形成循环: " +
                             std::to_string(id));
      continue;
    }
    auto childNode = ConnectNode(*child);
    if (childNode) skillAction.node->AddNode(childNode);
  }
  path_.pop_back();
  return skillAction.node;
}

std::shared_ptr<node::Node> SKillActionManager::GetNode(SkillActionType type, const SkillAction& action) {
  auto maker = Makers().find(type);
  if (maker == Makers().end()) {
    engine::console::Error("未知技能节点类型: " + std::to_string(static_cast<int>(type)) + " (节点 " +
                           std::to_string(action.actionID) + ")");
    return nullptr;
  }
  auto made = maker->second(action);
  // Field nodes read the column their action names.
  if (auto field = std::dynamic_pointer_cast<node::FieldNode>(made)) field->fieldName = action.fieldName;
  return made;
}

void SKillActionManager::ClearResources() {
  SingleClass<SKillActionManager>::ClearResources();
  skillActions = nullptr;
  skillActionData.reset();
  graphsAsset_ = nullptr;
}

}  // namespace varel::game
