// The story window and its dialogue box on the real template: node dispatch, typing and paging over fixed
// frames, the operator buttons and the one advance per node play.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/story_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_dialog_ui.h"
#include "net/auth_processor.h"
#include "resources/resource_manager.h"
#include "game/story/tests/story_test_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryWindowTest : public story_testing::StoryTest {
 protected:
  std::shared_ptr<StoryActions> graph;

  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
  }

  // Plays nodes in a chain from the first one as story 101.
  void Play(const std::vector<story_testing::LineSpec>& nodes) {
    graph = story_testing::LineGraph(nodes);
    PlayInWindow(graph);
  }
  StoryDialogUI* Box() { return window->CurDialog(); }
  // Alphas of the shown line's quads.
  std::vector<int> Alphas() {
    std::vector<int> out;
    auto* typing = Box()->dialog->GetComponent<DialogTypingAlpha>();
    for (uint8_t a : typing->alphas) out.push_back(a);
    return out;
  }
};

TEST_F(StoryWindowTest, TheTemplateHoldsEveryPathAndEachSpeakerGetsItsBox) {
  Play({{1, {2}, StoryActionType::Dialog, "hi", 2}, {2, {3}, StoryActionType::Dialog, "yo", 1},
        {3, {}, StoryActionType::VoiceAside, "and so"}});
  EXPECT_FALSE(log.Contains("GameStoryWindow:"));
  EXPECT_FALSE(log.Contains("StoryDialogUI:"));
  EXPECT_EQ(window->choiceBtn.size(), 4u);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box(), window->dialogOther.get());
  EXPECT_TRUE(window->dialogOther->gameObject()->activeSelf());
  EXPECT_FALSE(window->dialogManiActor->gameObject()->activeSelf());
  EXPECT_EQ(window->dialogManiActor->transform()->localScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(Box()->actorName->text(), "艾伦");

  Frames(5);
  EXPECT_EQ(Box()->state, StoryDialogState::End);
  window->ClickBackground();
  EXPECT_EQ(Box(), window->dialogManiActor.get());
  Frames(5);
  window->ClickBackground();
  EXPECT_EQ(Box(), window->dialogAside.get());
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
}

TEST_F(StoryWindowTest, ATapShowsTheRestOfTheLineAndTheNextTapAdvances) {
  Play({{1, {2}, StoryActionType::Dialog, "abcdefgh"}, {2, {}, StoryActionType::Dialog, "x"}});
  Frames(1);  // laid out at the end of the first frame; the first character waits its 0.05 s
  EXPECT_EQ(Box()->state, StoryDialogState::Process);
  Frames(2);
  std::vector<int> shown = Alphas();
  EXPECT_EQ(shown.front(), 254);
  EXPECT_EQ(shown.back(), 0);
  window->ClickBackground();  // completes the line
  Frames(1);
  EXPECT_EQ(Alphas(), std::vector<int>(8, 254));
  EXPECT_EQ(Box()->state, StoryDialogState::End);
  EXPECT_EQ(announced, std::vector<int>{1});
  window->ClickBackground();
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
}

// The window stays up while its story leaves: the scene and the skip take no tap then, and again after.
TEST_F(StoryWindowTest, TheSceneAndTheSkipTakeNoTapWhileTheStoryLeaves) {
  Play({{1, {}, StoryActionType::Dialog, "x"}});
  Frames(1);
  ASSERT_NE(window->clickBackgroundBtn, nullptr);
  ASSERT_NE(window->jumpStoryBtn, nullptr);
  EXPECT_TRUE(window->clickBackgroundBtn->interactable());
  auto runner = GameStoryManager::gi();
  runner->isExiting = true;
  Frames(1);
  EXPECT_FALSE(window->clickBackgroundBtn->interactable());
  EXPECT_FALSE(window->jumpStoryBtn->interactable());
  runner->isExiting = false;
  Frames(1);
  EXPECT_TRUE(window->clickBackgroundBtn->interactable());
  EXPECT_TRUE(window->jumpStoryBtn->interactable());
}

TEST_F(StoryWindowTest, TypingOverFixedFrames) {
  struct Case {
    const char* what;
    std::string line;
    int frames;  // frames until the line is complete
  };
  // 0.05 s per character at 0.1 s frames: one character a frame. Outside a marked segment (tags, plain
  // text after it) characters need no wait.
  const std::string marked = "<color=#ff0000><size=30>ab</size></color>cd";
  for (const Case& c : {Case{"plain", "abcd", 5}, Case{"marked", marked, 3}, Case{"empty", "", 1}}) {
    SCOPED_TRACE(c.what);
    announced.clear();
    Play({{1, {}, StoryActionType::Dialog, c.line}});
    Frames(c.frames - 1);
    EXPECT_NE(Box()->state, StoryDialogState::End);
    Frames(1);
    EXPECT_EQ(Box()->state, StoryDialogState::End);
  }
}

TEST_F(StoryWindowTest, ALongLinePausesAtItsPageUntilATapOrTheAutoTimeOut) {
  std::string line;
  for (int i = 0; i < 9; ++i) line += std::string(i ? "\n" : "") + "l" + std::to_string(i);
  for (bool autoPlay : {false, true}) {
    SCOPED_TRACE(autoPlay ? "auto" : "manual");
    runner->StoryIsAuto(autoPlay);
    Play({{1, {2}, StoryActionType::Dialog, line}, {2, {}, StoryActionType::Dialog, "x"}});
    Frames(60);
    StoryDialogUI* box = Box();
    ASSERT_EQ(box->state, StoryDialogState::Pause);
    const float pageTop = box->curTextTopY;
    EXPECT_LT(pageTop, 0);
    if (autoPlay) {
      Frames(25);  // 31 waits of 0.1 s in all
      EXPECT_NE(box->state, StoryDialogState::Pause);
    } else {
      Frames(200);
      EXPECT_EQ(box->state, StoryDialogState::Pause);
      window->ClickBackground();
      Frames(1);
      EXPECT_NE(box->state, StoryDialogState::Pause);
    }
    EXPECT_EQ(box->dialog->rectTransform()->anchoredPosition().y, -pageTop);
    Frames(60);
    if (autoPlay)
      EXPECT_EQ(announced.back(), 2);  // the finished line moved on by itself
    else
      EXPECT_EQ(box->state, StoryDialogState::End);
    announced.clear();
  }
}

TEST_F(StoryWindowTest, HidingTheFrameAndAutoPlay) {
  Play({{1, {2}, StoryActionType::Dialog, "abc"}, {2, {3}, StoryActionType::Dialog, "d"}, {3, {}}});
  Frames(5);
  window->ClickBtnHideDialogFrame();
  EXPECT_TRUE(window->DialogHidden());
  EXPECT_FALSE(window->operatorButtonRoot->gameObject()->activeSelf());
  window->ClickBackground();  // only brings the frame back
  EXPECT_FALSE(window->DialogHidden());
  EXPECT_TRUE(window->operatorButtonRoot->gameObject()->activeSelf());
  EXPECT_EQ(announced, std::vector<int>{1});

  // Auto switched on at a finished line moves on at once; during typing it only changes the buttons.
  window->ClickBtnAuto();
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_TRUE(window->autoBtnShow->gameObject()->activeSelf());
  EXPECT_FALSE(window->autoBtn->gameObject()->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt("77_StoryAuto"), 1);
  window->ClickBtnAutoShow();
  window->ClickBtnAuto();
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));

  // Hidden, the finished line waits; shown again it moves on about 3 s after its end.
  Frames(3);
  window->ClickBtnHideDialogFrame();
  Frames(60);
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  window->ClickBackground();
  Frames(12);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));

  window->SetBtnAuto();
  EXPECT_EQ(window->autoBtnShow->gameObject()->rectTransform()->anchoredPosition(), (engine::Vector2{577, 74}));
}

TEST_F(StoryWindowTest, NodesThatWaitOnNothingMoveOnOnceAndAStaleLineMovesNothing) {
  Play({{1, {2}, StoryActionType::None}, {2, {3}, StoryActionType::MiniGame}, {3, {4}, StoryActionType::Dialog, "a"},
        {4, {5}, StoryActionType::Event}, {5, {}, StoryActionType::Dialog, "b"}});
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  Frames(3);
  StoryDialogUI* first = Box();
  ASSERT_EQ(first->state, StoryDialogState::End);
  window->ClickBackground();
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5}));
  // Node 3's box, asked to go on after its node was left, moves nothing.
  Box()->state = StoryDialogState::Process;
  Box()->curData = graph->GetStoryActionData(3);
  Box()->state = StoryDialogState::End;
  Box()->EndSpeak();
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(exits.empty());
}

TEST_F(StoryWindowTest, EffectsFireAtTheirCharacterAndAGiftLineNeverMovesOnByItself) {
  int effects = 0;
  Messenger::AddEventListener(GameStoryWindow::kStartEffect, this, CallBack<int>([&](int) { ++effects; }));
  runner->StoryIsAuto(true);
  Play({{1, {2}, StoryActionType::Dialog, "abcd"}, {2, {}, StoryActionType::Dialog, "x"}});
  StoryActionData* node = graph->GetStoryActionData(1);
  node->storyEffects.resize(2);
  node->storyEffects[0].storyEffectStartDialogIndex = 2;
  node->storyEffects[1].storyEffectStartDialogIndex = 9;  // no character reaches it
  node->soundEffects.resize(1);
  node->soundEffects[0].soundEffectStartDialogIndex = 2;
  Frames(3);  // characters 0 and 1
  EXPECT_EQ(effects, 0);
  Frames(1);
  EXPECT_EQ(effects, 2);

  // The same line as a gift's answer: finished, it waits in auto play too.
  Box()->StartSpeak(*node, nullptr, true);
  Frames(60);
  EXPECT_EQ(Box()->state, StoryDialogState::End);
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(effects, 4);
}

TEST_F(StoryWindowTest, ClosingAsksFirstAndLeavesWithoutAResult) {
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2049}, {"Text", "leave?"}}}}});
  std::vector<PanelTipInfoPtr> tips;
  Messenger::AddEventListener("POPUPVEIW_SHOW", this,
                              CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr tip) { tips.push_back(tip); }));
  Play({{1, {}, StoryActionType::Dialog, "a"}});
  window->StartCurAction(nullptr);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0]->type, PanelType::SmallTip);
  EXPECT_EQ(std::get<std::string>(tips[0]->param.at(0)), "leave?");
  EXPECT_TRUE(exits.empty());
  std::get<CallBack<>>(tips[0]->param.at(2))();  // confirm
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], nullptr);
}

}  // namespace
}  // namespace varel::game
