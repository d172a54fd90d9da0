#include "game/story/graph/script_walk.h"

#include <set>
#include <string>

#include "engine/base/log.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

int WalkScript(StoryActions& graph, StoryActionData* start, const std::function<int(StoryActionData&)>& step) {
  std::set<int> visited;
  int count = 0;
  for (StoryActionData* action = start; action;) {
    if (!visited.insert(action->actionID).second) {
      engine::console::Warning("script " + graph.resName + ": action " + std::to_string(action->actionID) +
                               " reached again, walk ended");
      break;
    }
    ++count;
    const int next = step(*action);
    if (next == 0) break;
    action = graph.GetStoryActionData(next);
  }
  return count;
}

}  // namespace varel::game
