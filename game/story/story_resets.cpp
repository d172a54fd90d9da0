#include "game/story/story_resets.h"

namespace varel::game {

void AddStoryResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::StoryIndex();
  resets::StoryNodeNames();
  resets::StoryActorTable();
}

}  // namespace varel::game
