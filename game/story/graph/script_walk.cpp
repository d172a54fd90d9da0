/*
 * Follows a story graph one action at a time: a callback handles the action and names the next id,
 * which is looked up in the graph. The first-branch walk is the same loop with a callback that
 * picks the head of nextIDs.
 */
#include "game/story/graph/script_walk.h"

#include <string>

#include "engine/base/log.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

int WalkScript(StoryActions& graph, StoryActionData* start, const std::function<int(StoryActionData&)>& step,
               const ScriptWalkHooks& hooks) {
  std::set<int> own;
  std::set<int>& met = hooks.met ? *hooks.met : own;
  int count = 0;
  for (StoryActionData* action = start; action;) {
    // The id is recorded before the step runs, so a repeat is neither visited nor counted: 1, 2, 1
    // returns 2.
    if (!met.insert(action->actionID).second) {
      if (hooks.metAgain)
        hooks.metAgain(*action);
      else
        engine::console::Warning("script " + graph.resName + ": action " + std::to_string(action->actionID) +
                                 " reached again, walk ended");
      break;
    }
    ++count;
    const int next = step(*action);
    if (next == 0) break;
    action = graph.GetStoryActionData(next);
    if (!action && hooks.unknown) hooks.unknown(next);
  }
  return count;
}

int WalkFirstBranches(StoryActions& graph, StoryActionData* start,
                      const std::function<bool(const StoryActionData&)>& stopsAt,
                      const std::function<void(StoryActionData&)>& visit, const ScriptWalkHooks& hooks) {
  return WalkScript(
      graph, start,
      [&](StoryActionData& action) {
        visit(action);
        // The visit comes first, so the action that ends the walk is still visited, and stopsAt
        // sees what the visit changed.
        if (action.nextIDs.empty() || (stopsAt && stopsAt(action))) return 0;
        // 0 would read as "stop": it names no action, so it is reported like any unknown id.
        if (action.nextIDs[0] == 0 && hooks.unknown) hooks.unknown(0);
        return action.nextIDs[0];
      },
      hooks);
}

}  // namespace varel::game
