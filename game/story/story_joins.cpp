// What the layers below ask of the story player.
#include "game/story/story_joins.h"

#include "engine/base/join.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// Built on the first call, so the joins can be filled whatever the order of static initialisation.
StoryJoins& StoryJoins::Get() {
  static StoryJoins joins;
  return joins;
}

void WireStoryJoins() {
  const engine::joins::WiringStep step("WireStoryJoins");
  PopupJoins::Get().playingDateStory = [] {
    // Looked up at each call; without a manager or a current story the answer is false.
    auto stories = GameStoryManager::gi();
    return stories && stories->CurStoryModel &&
           stories->CurStoryModel->Type == static_cast<int>(StoryType::Data);
  };
}

}  // namespace varel::game
