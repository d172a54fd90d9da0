#pragma once
// The records of the skill graph asset: per skill template a flat list of actions with their ids and the
// ids of their children. The file is read once through the resource layer; every cast copies the actions
// of its template and builds its own nodes from the copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace varel::game {

namespace node {
class Node;
}

enum class SkillActionType : int32_t {
  InitNode = 0,
  SingNode = 1,
  PreNode = 2,
  AttackNode = 3,
  BeHitNode = 4,
  CompletedNode = 5,
  BuffNode = 6,
  EffectNode = 7,
  AcionNode = 8,
  DelayNode = 9,
  ConditionNode = 10,
};

struct SkillAction {
  int32_t actionID = 0;
  SkillActionType actionType = SkillActionType::InitNode;
  std::vector<int32_t> advanceIDs;  // authoring only
  std::vector<int32_t> nextIDs;
  std::shared_ptr<node::Node> node;  // the node built for this action in the current copy; never stored
  std::string fieldName;
  int32_t buffId = 0;  // authoring only
  std::string assetName;
  float delayTime = 0;
  bool parentBreak = true;
  bool sameLevelBreak = true;
};

class SkillActionData : public engine::Reflected {
 public:
  std::string resPath;  // authoring only
  std::string resName;  // authoring only
  std::vector<SkillAction> skillActions;
};

struct SingleSkillNodeData {
  int32_t skillModelID = 0;
  std::shared_ptr<SkillActionData> skillActionData;
};

class SkillNodeDatas : public engine::Reflected {
 public:
  static constexpr const char* kPath = "ScriptableObjects/Skill/SkillNodeData";
  std::vector<SingleSkillNodeData> singleSkillNodeDatas;
};

}  // namespace varel::game
