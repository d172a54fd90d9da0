// The word screen in the story window: its template timeline holds the node until it stops, each screen
// ends with its own action, a missing template passes at once, and the texts reveal character by character.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/tests/story_test_support.h"
#include "game/story/word_screen.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryWordScreenTest : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
  }
  void PlayWordScreen(const std::string& path) {
    auto graph = story_testing::LineGraph({{1, {2}, StoryActionType::Event}, {2, {}}});
    StoryActionEvent word;
    word.actionEventType = StoryActionEventType::WordScreen;
    word.wordScreenPreabPath = path;
    graph->GetStoryActionData(1)->storyActionEvents = {word};
    PlayInWindow(graph);
  }
  WordScreen* Screen() { return window->wordScreen->GetComponent<WordScreen>(); }
};

TEST_F(StoryWordScreenTest, TheNodeWaitsForTheTimelineAndMovesOnOnce) {
  PlayWordScreen("Prefabs/UI/Story/WordScreen/WordScreenIntro");
  ASSERT_NE(Screen(), nullptr);
  engine::GameObject* shown = Screen()->wordScreenGo.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name(), "WordScreenIntro");
  EXPECT_TRUE(shown->activeSelf());
  Frames(15);
  EXPECT_EQ(announced, (std::vector<int>{1}));
  Frames(10);  // the 2 s timeline has stopped
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_FALSE(shown->activeSelf());
  // A late stop of the ended screen moves nothing on.
  shown->GetComponent<engine::TimelinePlayer>()->stopped(shown->GetComponent<engine::TimelinePlayer>());
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
}

TEST_F(StoryWordScreenTest, AScreenWithoutTemplateOrDirectorPassesAtOnce) {
  for (const std::string path : {"", "Prefabs/UI/Story/WordScreen/Nowhere", "Prefabs/UI/Story/StoryWindow"}) {
    announced.clear();
    PlayWordScreen(path);
    EXPECT_EQ(announced, (std::vector<int>{1, 2})) << path;
  }
  EXPECT_TRUE(log.Contains("WordScreen 事件未配置过场预设"));
  EXPECT_TRUE(log.Contains("has no timeline director"));
}

TEST_F(StoryWordScreenTest, EachScreenEndsWithItsOwnAction) {
  PlayWordScreen("");
  auto* screen = window->wordScreen->gameObject()->AddComponent<WordScreen>();
  StoryActionEvent word;
  word.actionEventType = StoryActionEventType::WordScreen;
  word.wordScreenPreabPath = "Prefabs/UI/Story/WordScreen/WordScreenIntro";
  std::vector<int> ended;
  screen->ShowScreen(&word, CallBack<>([&] { ended.push_back(1); }));
  engine::GameObject* first = screen->wordScreenGo.get();
  screen->ShowScreen(&word, CallBack<>([&] { ended.push_back(2); }));
  engine::GameObject* second = screen->wordScreenGo.get();
  ASSERT_NE(first, second);
  first->GetComponent<engine::TimelinePlayer>()->Stop();
  EXPECT_EQ(ended, (std::vector<int>{1}));
  second->GetComponent<engine::TimelinePlayer>()->Stop();
  EXPECT_EQ(ended, (std::vector<int>{1, 2}));
}

TEST_F(StoryWordScreenTest, TheTextRevealsOneCharacterAtATimeAndShowsThemAll) {
  PlayWordScreen("Prefabs/UI/Story/WordScreen/WordScreenIntro");
  engine::Transform* line = Screen()->wordScreenGo->transform()->Find("Intro/Line");
  ASSERT_NE(line, nullptr);
  auto* reveal = line->GetComponent<WordScreenTextUI>();
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->curWordIdx, 0);
  std::vector<int> seen;
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    if (seen.empty() || seen.back() != reveal->curWordIdx) seen.push_back(reveal->curWordIdx);
  }
  // "Long ago": 8 characters over 9 × 0.05 s after 0.1 s; the last step shows every one.
  EXPECT_EQ(seen.back(), 8);
  EXPECT_GT(seen.size(), 3u);
  // The holder named "1_1,0,0" names no WordScreen event of the chapter: logged, the text left as it was.
  EXPECT_TRUE(log.Contains("过场文本索引配置错误 1_1:0:0:0"));
}

}  // namespace
}  // namespace varel::game
