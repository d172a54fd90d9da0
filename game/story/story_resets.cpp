#include "game/story/story_resets.h"

namespace varel::game {

void AddStoryResetHandlers() {
  resets::StoryIndex();
  resets::StoryNodeNames();
  resets::StoryActorTable();
}

}  // namespace varel::game
