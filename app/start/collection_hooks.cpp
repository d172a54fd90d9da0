// The encyclopedia replays an activity title's stories in the story player, which sits above it.
#include "config/tables/activity_tables.h"
#include "game/collection/encyclopedia_views.h"
#include "game/story/game_story_manager.h"

namespace varel::game {
namespace {

const bool g_collectionHooksInstalled = [] {
  EncyclopediaHooks::replayStory = [](const ActivityStageDataModel& stage) {
    if (auto story = GameStoryManager::gi()) story->EnterStoryFromWiki(stage);
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
