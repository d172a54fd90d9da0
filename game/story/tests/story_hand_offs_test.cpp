// Hand-offs from a story node into other screens and back: one screen per jump, the way back replaying the
// node, screens that cannot open, the battles by map kind, and the way back from a won battle.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "frame/view/view.h"
#include "game/items/tmp_static_data_save.h"
#include "game/story/game_story_window.h"
#include "game/story/story_joins.h"
#include "game/story/tests/story_test_support.h"
#include "tools/replace_join.h"

namespace varel::game {

// Stands for the screen a hand-off opens.
class HandOffProbe : public View {
  // Goes with the ENGINE_REGISTER line at the end of the file, which names View as the base.
  ENGINE_REFLECT(HandOffProbe)
};

namespace {

using nlohmann::json;

// Plays a three-node graph, 5 to 1 to 2, in the story window, with a jump on node 1. The tests
// replace the StoryJoins hooks, so no real screen opens and the test decides when the probe is
// handed back and when it closes. The order of nodes in `announced` shows the outcome: {5, 1}
// while the story waits on the other screen, {5, 1, 2} once it has gone on. `isJumping` and the
// window's alpha show the same wait from the runner's side.
class StoryHandOffsTest : public story_testing::StoryTest {
 protected:
  std::shared_ptr<StoryActions> graph;
  // Every graph played, kept while the window's routines may still read its nodes.
  std::vector<std::shared_ptr<StoryActions>> played;
  std::vector<std::string> opened;  // what the hooks were asked for
  HandOffProbe* probe = nullptr;

  void SetUp() override {
    StoryTest::SetUp();
    // Both rows use the same file and differ in Type alone, which is what the dress-up challenge
    // test depends on.
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}},
                         {{"Id", 105}, {"Type", 5}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
    // One probe serves all hand-offs of a test, so a handler left behind by an earlier jump would
    // show up in a later one.
    probe = engine::GameObject::Create("Probe")->AddComponent<HandOffProbe>();
  }
  void TearDown() override { StoryTest::TearDown(); }
  // Node 5 leads on at once to node 1, which jumps as `jump` says; node 2 is a line.
  void Play(StoryActionEvent jump, int story = 101) {
    graph = story_testing::LineGraph({{5, {1}, StoryActionType::None},
                                      {1, {2}, StoryActionType::Event},
                                      {2, {}, StoryActionType::Dialog, "back"}});
    played.push_back(graph);
    // Cleared before the window starts, so each Play begins its own record at node 5. `exits` is
    // not cleared.
    announced.clear();
    // Set here, so callers fill in only the screen and its ids.
    jump.actionEventType = StoryActionEventType::JumpToOtherSystemFromThis;
    graph->GetStoryActionData(1)->storyActionEvents = {jump};
    // The stage id the battle hook is expected to receive.
    runner->StageID = 3;
    runner->CurStoryModel = StoryDB::gi()->GetDataById(story);
    PlayInWindow(graph, story);
  }
  static StoryActionEvent Jump(WindowViewType type) {
    StoryActionEvent event;
    event.windowViewType = type;
    return event;
  }
  // The story window is hidden by its alpha while another screen covers it: 0 during the hand-off,
  // 1 after the return.
  float Alpha() const { return runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(); }
};

TEST_F(StoryHandOffsTest, TheWardrobeOpensOnceAndItsCloseReplaysTheNodeThatOpenedIt) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(StoryJoins::Get().clothing,
                   [this](int roleID, StoryJoins::Opened done) {
                     opened.push_back("wardrobe " + std::to_string(roleID));
                     // Answers inside the hook, so the screen already counts as open when Play
                     // returns.
                     done(probe);
                   });
  StoryActionEvent jump = Jump(WindowViewType::ClothingView);
  jump.windowRoleID = 2;
  Play(jump);
  EXPECT_EQ(opened, std::vector<std::string>{"wardrobe 2"});
  EXPECT_TRUE(runner->isJumping);
  EXPECT_EQ(runner->view.get(), probe);
  EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 1);
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 2);
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 2);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  // Neither a second request nor a tap on the story may do anything while the first hand-off is
  // running: the hook is not asked again and node 2 is not reached.
  runner->EnterClothingView(2);  // a second tap
  window->ClickBackground();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(announced, (std::vector<int>{5, 1}));

  // Raised by hand, as a screen does when it closes. The runner then forgets the view, shows the
  // window again and replays node 1, which goes on to node 2 instead of jumping once more.
  probe->allCloseHandler(probe->gameObject());
  EXPECT_FALSE(runner->isJumping);
  EXPECT_FALSE(runner->view);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 0)
      << "the hand-off over, a wardrobe opened later leaves by its own way";
  EXPECT_EQ(announced, (std::vector<int>{5, 1, 2})) << "the node played again, this time going on";
  probe->allCloseHandler(probe->gameObject());  // no longer listened to
  EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
}

// The wardrobe's back button closes it through the view manager alone, which raises no close handler; a
// screen's own close raises the manager's close and then its handler. Either way the story goes on once.
TEST_F(StoryHandOffsTest, AScreenClosedThroughTheViewManagerAloneStillLetsTheStoryGoOnOnce) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(StoryJoins::Get().clothing,
                   [this](int, StoryJoins::Opened done) { done(probe); });
  // The first pass sends the manager's event alone, the second sends the event and then the
  // handler. Both must end with node 2 announced once, so whichever signal comes first has to stop
  // the other from counting.
  for (bool alsoHandler : {false, true}) {
    SCOPED_TRACE(alsoHandler);
    Play(Jump(WindowViewType::ClothingView));
    ASSERT_EQ(runner->view.get(), probe);
    // The event carries the object that closed, and only the probe's own may end the hand-off.
    Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_CLOSE, engine::GameObject::Create("Other"));
    EXPECT_TRUE(runner->isJumping) << "another screen's close";
    Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_CLOSE, probe->gameObject());
    if (alsoHandler) probe->allCloseHandler(probe->gameObject());
    EXPECT_FALSE(runner->isJumping);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
    Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_CLOSE, probe->gameObject());
    EXPECT_EQ(announced, (std::vector<int>{5, 1, 2})) << "no longer listened to";
  }
}

TEST_F(StoryHandOffsTest, ThePhoneGetsTheChatsMessageIdAndOtherwiseTheArticlesId) {
  varel::testing::JoinReplacements replaced;
  struct Case {
    WechatItem item;
    int expected;
  };
  // A chat message takes messageID, here 11; the two other kinds take oaID, here 22.
  for (const Case& c : {Case{WechatItem::Message, 11}, Case{WechatItem::OfficialAccount, 22}, Case{WechatItem::Voice, 22}}) {
    SCOPED_TRACE(static_cast<int>(c.item));
    // Starts at a value neither id has, so a hook that is not called fails the check.
    int got = -1;
    // Replaced on every pass because the lambda refers to `got`, which lives for one pass only.
    replaced.Replace(StoryJoins::Get().weChat,
                     [&](WechatItem, int id, StoryJoins::Opened done) {
                       got = id;
                       done(probe);
                     });
    StoryActionEvent jump = Jump(WindowViewType::WeChatView);
    jump.wechatItem = c.item;
    jump.messageID = 11;
    jump.oaID = 22;
    Play(jump);
    EXPECT_EQ(got, c.expected);
    probe->allCloseHandler(probe->gameObject());
    EXPECT_FALSE(runner->isJumping);
  }
}

TEST_F(StoryHandOffsTest, AJumpThatOpensNothingComesBackAtTheEndOfTheFrame) {
  for (WindowViewType type : {WindowViewType::None, WindowViewType::TailorView, WindowViewType::FishGame,
                              static_cast<WindowViewType>(42)}) {
    SCOPED_TRACE(static_cast<int>(type));
    Play(Jump(type));
    // Nothing has opened, yet the jump still counts as running until the frame ends, so the return
    // comes through Frames(1) and not from within Play.
    EXPECT_TRUE(runner->isJumping);
    EXPECT_EQ(announced, (std::vector<int>{5, 1}));
    Frames(1);
    EXPECT_FALSE(runner->isJumping);
    EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
  }
  EXPECT_TRUE(log.Contains("no tailor screen"));
  EXPECT_TRUE(log.Contains("opens nothing"));
}

TEST_F(StoryHandOffsTest, BattlesFollowTheMapKindAndAreSkippedWhenTheStoryPassesThemOver) {
  varel::testing::JoinReplacements replaced;
  std::vector<std::pair<int, int>> fights;
  replaced.Replace(StoryJoins::Get().fight,
                   [&](int stage, int type) { fights.emplace_back(stage, type); });
  Play(Jump(WindowViewType::BattleView));
  // Stage 3 comes from the fixture and 0 is the type passed for the map kind in force at the
  // start. Activity passes 5 for the same stage.
  EXPECT_EQ(fights, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_TRUE(runner->isJumping);

  // Reset by hand, since the replaced fight hook never comes back by itself.
  runner->isJumping = false;
  runner->MapType = StageMapType::Activity;
  runner->EnterBattleView();
  EXPECT_EQ(fights.back(), std::make_pair(3, 5));

  // A map kind with no battle: the node goes on as if the battle had come back.
  runner->isJumping = false;
  runner->MapType = static_cast<StageMapType>(7);
  runner->EnterBattleView();
  // The count stays at two: an unknown map kind starts no battle, and the next frame ends the
  // jump.
  EXPECT_EQ(fights.size(), 2u);
  Frames(1);
  EXPECT_FALSE(runner->isJumping);

  runner->MapType = StageMapType::Main;
  // With this set, the jump node is passed over within Play itself: no fight is asked for and node
  // 2 follows without waiting for a frame.
  runner->isJumpBattle = true;
  Play(Jump(WindowViewType::BattleView));
  EXPECT_EQ(fights.size(), 2u);
  EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
}

TEST_F(StoryHandOffsTest, AWonBattleOnTheLastNodeEndsTheStoryAndElsewhereComesBackToIt) {
  varel::testing::JoinReplacements replaced;
  // Does nothing, because the test plays the return itself by calling EnterStoryFromBattleView.
  replaced.Replace(StoryJoins::Get().fight, [](int, int) {});
  Play(Jump(WindowViewType::BattleView));
  runner->EnterStoryFromBattleView();  // back on node 1: the story goes on there
  EXPECT_FALSE(runner->isJumping);
  EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
  EXPECT_TRUE(exits.empty());
  // The story now stands on node 2, which has no successor, so the same call ends the story and
  // hands the graph to the exit.
  runner->EnterStoryFromBattleView();  // node 2 ends the graph
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], graph);
}

TEST_F(StoryHandOffsTest, TheDressUpChallengeLeftByItsBackButtonCountsOnlyInASpeechGameStory) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(StoryJoins::Get().clothChange,
                   [this](int id, const std::string&, const auto&, StoryJoins::Opened done) {
                     opened.push_back("challenge " + std::to_string(id));
                     done(probe);
                   });
  StoryActionEvent jump = Jump(WindowViewType::MiniGameClothChangeView);
  jump.miniGameID = 4;
  Play(jump);
  EXPECT_EQ(opened, std::vector<std::string>{"challenge 4"});
  EXPECT_FLOAT_EQ(Alpha(), 0);
  // One name both sets and reads the flag. Story 101 is Type 1, so it reads false even right after
  // being set to true.
  runner->isMiniGameClothClickClose(true);
  EXPECT_FALSE(runner->isMiniGameClothClickClose()) << "not a speech-game story";

  bool publicOpinion = false;
  replaced.Replace(StoryJoins::Get().publicOpinion, [&] { publicOpinion = true; });
  Play(jump, 105);
  // The flag was set to true during the story before; the new story must not start with it.
  EXPECT_FALSE(runner->isMiniGameClothClickClose()) << "cleared at the first node";
  runner->isMiniGameClothClickClose(true);
  EXPECT_TRUE(runner->isMiniGameClothClickClose());
  announced.clear();
  // With the flag set in story 105, closing the screen goes to the publicOpinion hook instead of
  // replaying the node, so nothing more is announced.
  probe->allCloseHandler(probe->gameObject());
  EXPECT_TRUE(publicOpinion);
  EXPECT_TRUE(announced.empty()) << "the story is left, not played on";
}

}  // namespace
}  // namespace varel::game

ENGINE_REGISTER(varel::game::HandOffProbe, varel::game::View) {}
