// The story and skill graph files, data assets read through the resource loader as the features read
// them. A graph file that is refused loads as null (logged); an accepted story graph is walked along every
// link from every node, an accepted skill graph gets a tree built for each of its templates. Graph links
// are outside input too: an id naming no node, a link back into a chain, a cycle.
#include <filesystem>
#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/object/lifecycle.h"
#include "game/skills/nodes/skill_action.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_system.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"
#include "tests/fuzz/graphs_harness.h"

namespace varel::fuzz {
namespace {

// The resources folder of the graph files; `file` (relative, with extension) holds the bytes.
void PlaceResource(const std::string& file, const uint8_t* data, size_t size) {
  Setup();
  static const bool rooted = [] {
    engine::resources::SetRoot(ScratchDir() + "/Resources");
    return true;
  }();
  (void)rooted;
  engine::resources::UnloadUnusedAssets();
  WriteScratch("Resources/" + file, {reinterpret_cast<const char*>(data), size});
}

}  // namespace

int FuzzStoryGraph(const uint8_t* data, size_t size) {
  constexpr const char* kReader = "story-graph";
  PlaceResource("StoryData/Fuzz.asset", data, size);
  auto* asset = game::ResourceManager::LoadByResources<engine::DataAsset>("StoryData/Fuzz");
  auto graph = asset ? asset->As<game::StoryActions>() : nullptr;
  if (graph) {
    (void)graph->GetStartStoryActionData();
    for (game::StoryActionData& node : graph->actionDatas) {
      Check(graph->GetStoryActionData(node.actionID) != nullptr, kReader, "a node is not found by its id");
      for (size_t i = 0; i <= node.nextIDs.size(); ++i) {
        game::StoryActionData* next = graph->NextOf(node, static_cast<int>(i));
        if (i == node.nextIDs.size()) Check(next == nullptr, kReader, "a link past the node's links led somewhere");
      }
      (void)graph->NextOf(node, -1);
      (void)node.IsStartNode();
      (void)node.HasEvent(game::StoryActionEventType::StoryFailed);
      (void)node.Clone();
    }
  }
  if (asset) engine::resources::Unload(asset);
  engine::Lifecycle::RunDestroys();
  return 0;
}

int FuzzSkillGraph(const uint8_t* data, size_t size) {
  constexpr const char* kReader = "skill-graph";
  PlaceResource(std::string(game::SkillNodeDatas::kPath) + ".asset", data, size);
  if (!game::SKillActionManager::gi()) {
    game::WireSkillNodes();
    game::SKillActionManager::Create();
  }
  auto& manager = *game::SKillActionManager::gi();
  auto* asset = game::ResourceManager::LoadByResources<engine::DataAsset>(game::SkillNodeDatas::kPath);
  auto graphs = asset ? asset->As<game::SkillNodeDatas>() : nullptr;
  if (graphs) {
    std::set<int> ids{0, -1};
    for (const auto& entry : graphs->singleSkillNodeDatas) ids.insert(entry.skillModelID);
    for (int id : ids) {
      auto root = manager.GetSkillInitNode(id);
      // The asset's own records never hold nodes: a tree belongs to its cast.
      for (const auto& entry : graphs->singleSkillNodeDatas)
        if (entry.skillActionData)
          for (const auto& action : entry.skillActionData->skillActions)
            Check(!action.node, kReader, "the asset's records kept a node");
    }
  }
  manager.ClearResources();
  if (asset) engine::resources::Unload(asset);
  engine::Lifecycle::RunDestroys();
  return 0;
}

}  // namespace varel::fuzz
