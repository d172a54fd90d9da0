#pragma once
// The one walk over a story graph without a player (a phone chat's or call's script, read for its
// progress, rebuilt from recorded choices or searched for its first background). Scripts are authored by
// hand and may loop back; every such walk goes through here so that each action is visited at most once.
#include <functional>

namespace varel::game {

class StoryActions;
struct StoryActionData;

// Starts at `start` (null: nothing happens) and calls `step` on each action; `step` returns the id of the
// action to go to next, 0 to stop. An id naming no action stops the walk; so does an action met again
// (logged once), which is how a cycle in a script ends. Returns the number of actions visited.
int WalkScript(StoryActions& graph, StoryActionData* start, const std::function<int(StoryActionData&)>& step);

}  // namespace varel::game
