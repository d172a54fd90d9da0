#pragma once
// The one walk over a story graph outside the story player (a phone chat's or call's script, read for its
// progress, rebuilt from recorded choices or searched for its first background; the speech game's script,
// queued a stretch at a time). Scripts are authored by hand and may loop back; every such walk goes through
// here so that each action is visited at most once.
#include <functional>
#include <set>

namespace varel::game {

class StoryActions;
struct StoryActionData;

// What a caller may change of a walk; the defaults suit a walk that stands alone.
struct ScriptWalkHooks {
  // The ids met so far. A caller that keeps the set across walks treats them as one walk (an action met in
  // an earlier one ends this one); null: a set of this walk's own.
  std::set<int>* met = nullptr;
  // Told of the action met again, in place of the default warning.
  std::function<void(const StoryActionData&)> metAgain;
  // Told of a next id that names no action.
  std::function<void(int id)> unknown;
};

// Starts at `start` (null: nothing happens) and calls `step` on each action; `step` returns the id of the
// action to go to next, 0 to stop. An id naming no action stops the walk; so does an action met again
// (logged once), which is how a cycle in a script ends. Returns the number of actions visited.
int WalkScript(StoryActions& graph, StoryActionData* start, const std::function<int(StoryActionData&)>& step,
               const ScriptWalkHooks& hooks = {});

// A straight run: visits `start`, then goes on along each action's first next id, ending after an action
// without next ids or one that `stopsAt` holds for (the caller's points that wait on an outcome).
int WalkFirstBranches(StoryActions& graph, StoryActionData* start,
                      const std::function<bool(const StoryActionData&)>& stopsAt,
                      const std::function<void(StoryActionData&)>& visit, const ScriptWalkHooks& hooks = {});

}  // namespace varel::game
