#pragma once
// Runs story assets.
#include <memory>

#include "config/story_db.h"
#include "core/singleton.h"

namespace varel::game {

class StoryActions;

class GameStoryManager : public SingleClass<GameStoryManager> {
 public:
  // Nothing to set up before a story runs.
  void Init() {}

  // The Story row of the story being played; null when none plays.
  std::shared_ptr<StoryModel> CurStoryModel;
  // The story being played and its graph; 0 and null when none plays.
  int StoryID = 0;
  std::shared_ptr<StoryActions> CurStoryActions;
};

}  // namespace varel::game
