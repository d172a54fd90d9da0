// What the layers below ask of the story player.
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

const bool g_installed = [] {
  PopupMessageManager::playingDateStory = [] {
    auto stories = GameStoryManager::gi();
    return stories && stories->CurStoryModel &&
           stories->CurStoryModel->Type == static_cast<int>(StoryType::Data);
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
