// The answers the story library gives the layers below it.
#include "game/story/story_joins.h"

#include <gtest/gtest.h>

#include "game/story/game_story_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class StoryJoinsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WireStoryJoins();
  }
};

TEST_F(StoryJoinsTest, ThePopupQueueLearnsWhetherADateStoryPlays) {
  ASSERT_TRUE(PopupJoins::Get().playingDateStory);
  EXPECT_FALSE(PopupJoins::Get().playingDateStory());  // no runner
  GameStoryManager::Create();
  EXPECT_FALSE(PopupJoins::Get().playingDateStory());  // no story
  auto row = std::make_shared<StoryModel>();
  GameStoryManager::gi()->CurStoryModel = row;
  // One row object is changed in place, so the hook has to read Type at the moment it is asked.
  // Type 2 answers true; 1 and 5 answer false.
  for (auto [type, date] : {std::pair{1, false}, std::pair{2, true}, std::pair{5, false}}) {
    row->Type = type;
    EXPECT_EQ(PopupJoins::Get().playingDateStory(), date) << type;
  }
}

}  // namespace
}  // namespace varel::game
