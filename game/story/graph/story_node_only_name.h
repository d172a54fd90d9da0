#pragma once
// The table that maps every unique node id (a node's nodeMark) to its story file and node
// ("StoryData/StoryNodeOnlyName.asset"); the server keeps story progress in these ids.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace varel::game {

struct StoryNodeName {
  int nodeOnlyID = 0;
  int nodeID = 0;  // the actionID of the node carrying it; -1: retired, belongs to no node
  std::string addDes;  // for authors only
};

struct NodeNameInOneStory {
  std::string storyName;  // the Story table's StoryFile
  std::vector<StoryNodeName> storyNodeNames;
};

class StoryNodeOnlyName : public engine::Reflected {
 public:
  static constexpr const char* path = "StoryData/StoryNodeOnlyName";

  std::vector<NodeNameInOneStory> nodeNameInOneStory;

  // Loaded on first use and kept; null (tried again next time) while the asset is missing.
  static std::shared_ptr<StoryNodeOnlyName> storyNodeOnlyName();
  // Read afresh from the built-in resources on every call; not kept.
  static std::shared_ptr<StoryNodeOnlyName> GetStoryNodeOnlyName();
  // The first story of `table` listing `nodeOnlyID` on a live node (nodeID not -1); null when none.
  static const NodeNameInOneStory* GetNodeNameInOneStory(const StoryNodeOnlyName* table, int nodeOnlyID);
  // The largest unique id of all stories, at least 1.
  int MaxID() const;
};

}  // namespace varel::game
