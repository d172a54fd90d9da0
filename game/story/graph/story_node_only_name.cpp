/*
 * Loads the table of unique node ids and answers look-ups in it. One copy is shared through a kept
 * pointer, filled on demand and emptied by the engine's reset handler; a second loader bypasses
 * that copy and reads the built-in resource directly.
 */
#include "game/story/graph/story_node_only_name.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "game/story/graph/game_story.h"
#include "game/story/story_resets.h"

namespace varel::game {
namespace {

// Emptying this pointer drops only the shared reference: a caller that still holds the table keeps
// its old copy.
std::shared_ptr<StoryNodeOnlyName>& KeptTable() {
  static std::shared_ptr<StoryNodeOnlyName> kept;
  return kept;
}

}  // namespace

std::shared_ptr<StoryNodeOnlyName> StoryNodeOnlyName::storyNodeOnlyName() {
  // The constant has no extension: the data loader is given ".asset", the resource loader below
  // takes the bare path.
  if (!KeptTable()) KeptTable() = LoadStoryData<StoryNodeOnlyName>(std::string(path) + ".asset");
  return KeptTable();
}

// A load that throws is logged and ends as null, the same result as a missing asset.
std::shared_ptr<StoryNodeOnlyName> StoryNodeOnlyName::GetStoryNodeOnlyName() {
  try {
    auto* asset = engine::resources::Load<engine::DataAsset>(path);
    return asset ? asset->As<StoryNodeOnlyName>() : nullptr;
  } catch (const std::exception& e) {
    engine::console::Error(std::string("StoryNodeOnlyName: ") + e.what());
    return nullptr;
  }
}

const NodeNameInOneStory* StoryNodeOnlyName::GetNodeNameInOneStory(const StoryNodeOnlyName* table,
                                                                   int nodeOnlyID) {
  if (!table) return nullptr;
  for (const NodeNameInOneStory& story : table->nodeNameInOneStory)
    for (const StoryNodeName& name : story.storyNodeNames)
      if (name.nodeOnlyID == nodeOnlyID && name.nodeID != -1) return &story;
  return nullptr;
}

// Retired entries count too, so the result plus one collides with no listed id. An empty table
// gives 1.
int StoryNodeOnlyName::MaxID() const {
  int max = 1;
  for (const NodeNameInOneStory& story : nodeNameInOneStory)
    for (const StoryNodeName& name : story.storyNodeNames) max = std::max(max, name.nodeOnlyID);
  return max;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryNodeName, void) {
  using R = varel::game::StoryNodeName;
  t.Field("nodeOnlyID", &R::nodeOnlyID);
  t.Field("nodeID", &R::nodeID);
  t.Field("addDes", &R::addDes);
}
ENGINE_REGISTER(varel::game::NodeNameInOneStory, void) {
  using R = varel::game::NodeNameInOneStory;
  t.Field("storyName", &R::storyName);
  t.Field("storyNodeNames", &R::storyNodeNames);
}
ENGINE_REGISTER(varel::game::StoryNodeOnlyName, void) {
  t.Field("nodeNameInOneStory", &varel::game::StoryNodeOnlyName::nodeNameInOneStory);
}

namespace varel::game::resets {
// The table is read again after an engine reset.
void StoryNodeNames() { engine::loop::AddResetHandler([] { KeptTable().reset(); }); }
}  // namespace varel::game::resets
