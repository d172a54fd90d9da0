/*
 * Reads the story index, the story files it names and a second list of node ids into one map by
 * story name, then answers lookups and checks of a read from it. The map is built on the first
 * StoryOf call and stays unchanged, so the pointers handed out remain good while the program runs.
 * ReadFault and StoryMarks search a story's marks by halves, which works because loading leaves
 * them sorted.
 */
#include "tools/standin/story_tables.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/log.h"
#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"

namespace varel::standin::tables {

namespace {

using nlohmann::json;
constexpr int64_t kNoMark = state::kLeast64;  // a node without a whole id in the int's range

// Parsing runs with exceptions off: a missing or malformed file gives a discarded value, which is
// no object, so callers test is_object() before they look inside.
json ReadAsset(const std::string& relative) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/" + relative);
  return json::parse(in, nullptr, false);
}

// Each story file's stories by name: their nodes' marks and their actions.
std::map<std::string, StoryNodes> LoadStories() {
  std::map<std::string, StoryNodes> stories;
  const json index = ReadAsset("Resources/StoryData/GameStory.asset");
  if (!index.is_object() || !index.contains("actionDatas") || !index["actionDatas"].is_array()) {
    engine::console::Warning("logicStandIn: no story index");
    return stories;
  }
  for (const json& entry : index["actionDatas"]) {
    if (!entry.is_object()) continue;
    const std::string name = entry.value("resName", std::string());
    const std::string path = entry.value("resPath", std::string());
    const json file = ReadAsset(path + "/" + name + ".asset");
    if (name.empty() || !file.is_object() || !file.contains("actionDatas") || !file["actionDatas"].is_array()) continue;
    StoryNodes& story = stories[name];
    // Actions without a mark count too: three actions of which one is marked give 3 actions and
    // one mark.
    story.actions = static_cast<int>(file["actionDatas"].size());
    for (const json& action : file["actionDatas"])
      if (const int64_t mark = state::IdField(action, "nodeMark", state::Within(1, state::kMost)); mark > 0)
        story.marks.push_back(static_cast<int>(mark));
  }
  // This pass comes second because it only adds to stories found above; a name unknown there is
  // passed over, not created.
  const json names = ReadAsset("Resources/StoryData/StoryNodeOnlyName.asset");
  if (names.is_object() && names.contains("nodeNameInOneStory") && names["nodeNameInOneStory"].is_array())
    for (const json& story : names["nodeNameInOneStory"]) {
      if (!story.is_object() || !story.contains("storyNodeNames") || !story["storyNodeNames"].is_array()) continue;
      auto known = stories.find(story.value("storyName", std::string()));
      if (known == stories.end()) continue;
      // Unlike the nodeMark values above, ids of zero and below are taken here, so a missing id is
      // told by kNoMark and not by its sign.
      for (const json& node : story["storyNodeNames"])
        if (const int64_t id = state::IdField(node, "nodeOnlyID", state::Within(state::kLeast, state::kMost), kNoMark);
            id != kNoMark)
          known->second.marks.push_back(static_cast<int>(id));
    }
  // Both sources can name the same node: 5, 3, 5 becomes 3, 5.
  for (auto& [name, story] : stories) {
    std::sort(story.marks.begin(), story.marks.end());
    story.marks.erase(std::unique(story.marks.begin(), story.marks.end()), story.marks.end());
  }
  return stories;
}

// A plain scan, since the lists given here come in any order.
bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

const StoryNodes* StoryOf(int64_t id) {
  static const std::map<std::string, StoryNodes> stories = LoadStories();
  const std::string file = Text(Row("Story", id), "StoryFile");
  auto it = stories.find(file);
  return file.empty() || it == stories.end() ? nullptr : &it->second;
}

// Tells the first fault only, the count before the nodes. With 4 actions a count of 4 passes and 5
// does not; a null story passes only a count of 0 with nodes that are all in `held`.
std::string ReadFault(const StoryNodes* story, const std::vector<int>& nodes, int64_t count, const std::vector<int>& held) {
  const int actions = story ? story->actions : 0;
  if (count < 0 || count > actions)
    return std::to_string(count) + " actions read of a story of " + std::to_string(actions);
  for (int node : nodes)
    if (!(story && std::binary_search(story->marks.begin(), story->marks.end(), node)) && !Holds(held, node))
      return "node " + std::to_string(node) + ", none of its story's";
  return "";
}

// With marks 3 and 7, the nodes 7, 9, 3, 7 give 7, 3. A null story gives an empty list.
std::vector<int> StoryMarks(const StoryNodes* story, const std::vector<int>& nodes) {
  std::vector<int> kept;
  if (!story) return kept;
  for (int node : nodes)
    if (std::binary_search(story->marks.begin(), story->marks.end(), node) && !Holds(kept, node)) kept.push_back(node);
  return kept;
}

}  // namespace varel::standin::tables
