// The story runner: the way into the sample chapter, the steps and their bookkeeping, the way out with the
// read record, and the finished-id lookups.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/platform/prefs.h"
#include "game/stages/chapter_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/story/tests/story_test_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryRunnerTest : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The runner's own steps, with no window playing the nodes.
    runner->storyWindow = engine::GameObject::Create("NoWindow");
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}},
                         {{"Id", 102}, {"Type", 1}, {"StoryFile", "no_such_file"}}}));
    Stages(json::array({{{"Id", 1}, {"StoryId", 101}, {"Chapter", 1}}}));
  }

  // A graph built in place: node i leads to `next[i]`, marks and parameter deltas as given.
  struct NodeSpec {
    int id;
    std::vector<int> next;
    int mark = 0;
    std::vector<int> deltas = {};
    StoryActionType type = StoryActionType::Dialog;
  };
  std::shared_ptr<StoryActions> Graph(const std::vector<NodeSpec>& nodes) {
    std::vector<story_testing::LineSpec> lines;
    for (const NodeSpec& spec : nodes) lines.push_back({spec.id, spec.next, spec.type, "", 0});
    auto graph = story_testing::LineGraph(lines);
    for (const NodeSpec& spec : nodes) {
      StoryActionData* node = graph->GetStoryActionData(spec.id);
      node->nodeMark = spec.mark;
      for (int d : spec.deltas) node->storyParameters.push_back({"p", 0, d});
    }
    return graph;
  }
  // Plays `graph` from its start node as story 101 of stage 1, without the entry's loading.
  void Start(std::shared_ptr<StoryActions> graph) {
    runner->StoryID = 101;
    runner->StageID = 1;
    runner->CurStoryActions = graph;
    runner->EnterStoryAfterGetServerData({});
  }
  std::string Stored() { return engine::Prefs::GetString("77_101"); }
};

TEST_F(StoryRunnerTest, EntersTheSampleChapterAtItsStartNode) {
  runner->EnterStory(101, StageMapType::Main, 1, true, false);
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(runner->StoryID, 101);
  ASSERT_NE(runner->CurStoryModel, nullptr);
  ASSERT_NE(runner->CurStoryActionData, nullptr);
  EXPECT_EQ(runner->CurStoryActionData->actionID, 1);
  EXPECT_EQ(runner->GetReadWithType(StoryType::CommonStory).size(), 1u);  // the start node is booked
  EXPECT_TRUE(log.Contains("1:1011_1"));

  // Node 2 raises the parameter that the condition at node 4 tests: it holds, so And takes the "yes" branch.
  for (int i = 0; i < 3; ++i) runner->GetNextStoryAction(0);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
  runner->GetNextStoryAction(runner->JugeCondition(*runner->CurStoryActionData));
  EXPECT_EQ(announced.back(), 5);
  EXPECT_EQ(runner->CurStoryActionData->curAdvanceSelectID, 4);
}

TEST_F(StoryRunnerTest, EntriesThatFindNothingEnterNothing) {
  runner->EnterStory(999);  // no row
  runner->EnterStory(102);  // no index entry
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(runner->StoryID == 999, false);

  // A graph with no start node (every node has a predecessor).
  auto loop = Graph({{1, {2}}, {2, {1}}});
  Start(loop);
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(log.Contains("has no start node"));
}

TEST_F(StoryRunnerTest, StepsBookNodesAndTheEndSavesTheReadRecord) {
  auto graph = Graph({{1, {2}, 11, {1}}, {2, {3}, 0, {2, 5}}, {3, {}, 13}});
  Start(graph);
  runner->GetNextStoryAction(0);
  ASSERT_EQ(runner->curStoryParameList.size(), 2u);
  EXPECT_EQ(runner->curStoryParameList[0].value, 3);
  EXPECT_EQ(runner->curStoryParameList[1].value, 5);
  EXPECT_EQ(graph->GetStoryActionData(1)->curNextSelectID, 2);
  runner->GetNextStoryAction(0);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(Stored().empty());  // read nodes count only once saved

  runner->GetNextStoryAction(0);  // leaves the end node
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], graph);
  EXPECT_EQ(runner->nolyNodeIDList, (std::vector<int>{11, 13}));  // 0 is no unique id
  EXPECT_EQ(json::parse(Stored()), json({1, 2, 3}));
  EXPECT_EQ(runner->StoryID, 0);
  EXPECT_TRUE(runner->isExiting);

  // The id comes back for the next play of the story.
  runner->StoryID = 101;
  EXPECT_TRUE(runner->GetLocalNodeIDIsReaded(2));
  EXPECT_TRUE(runner->AllReaded());
}

TEST_F(StoryRunnerTest, ANodeReachedTwiceAddsItsDeltasAgain) {
  auto graph = Graph({{9, {1}}, {1, {2}}, {2, {1, 3}, 0, {4}}, {3, {}}});
  Start(graph);
  runner->GetNextStoryAction(0);  // 1
  runner->GetNextStoryAction(0);  // 2
  runner->GetNextStoryAction(0);  // back to 1
  runner->GetNextStoryAction(0);  // 2 again
  EXPECT_EQ(runner->curStoryParameList.at(0).value, 8);
  EXPECT_EQ(announced, (std::vector<int>{9, 1, 2, 1, 2}));
}

TEST_F(StoryRunnerTest, AStepThatLeadsNowhereLeavesWithoutSaving) {
  struct Case {
    const char* what;
    int index;
  };
  for (const Case& c : {Case{"index past nextIDs", 3}, Case{"next id names no node", 1}}) {
    SCOPED_TRACE(c.what);
    exits.clear();
    engine::Prefs::DeleteKey("77_101");
    Start(Graph({{1, {2, 42}}, {2, {}}}));
    runner->GetNextStoryAction(c.index);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], nullptr);  // left like the close button: no result
    EXPECT_TRUE(Stored().empty());
  }
}

TEST_F(StoryRunnerTest, NoStepWhileAnotherScreenIsOpenAndAReplayEndsAtItsLastNode) {
  Start(Graph({{1, {2}}, {2, {3}}, {3, {}}}));
  runner->isJumping = true;
  runner->GetNextStoryAction(0);
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(runner->CurStoryActionData->actionID, 1);

  runner->isJumping = false;
  runner->reviewEndID = 2;
  runner->GetNextStoryAction(0);
  EXPECT_EQ(announced, std::vector<int>{1});  // node 2 is not played
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], nullptr);
  EXPECT_EQ(runner->reviewEndID, 0);
}

TEST_F(StoryRunnerTest, ASecondNormalExitOnlyLogs) {
  auto graph = Graph({{1, {}}});
  Start(graph);
  runner->ExitStoryAction(graph, true);
  runner->ExitStoryAction(graph, true);
  EXPECT_EQ(exits.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "退出中"));
}

// The window stays up while its story leaves: a tap on it or its skip then ends nothing a second time.
TEST_F(StoryRunnerTest, ATapOrASkipWhileTheStoryLeavesEndsNothingAgain) {
  auto graph = Graph({{1, {}}});
  Start(graph);
  StoryActionData* last = runner->CurStoryActionData;
  runner->GetNextStoryAction(0);
  ASSERT_EQ(exits.size(), 1u);
  runner->CurStoryActions = graph;
  runner->CurStoryActionData = last;
  runner->GetNextStoryAction(0);
  runner->Skip(last, 0);
  EXPECT_EQ(exits.size(), 1u);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "退出中"));
}

TEST_F(StoryRunnerTest, AnUnreadableReadRecordCountsAsEmpty) {
  engine::Prefs::SetString("77_101", "{not json");
  Start(Graph({{1, {2}}, {2, {}}}));
  EXPECT_FALSE(runner->GetLocalNodeIDIsReaded(1));
  runner->GetNextStoryAction(0);
  runner->GetNextStoryAction(0);
  EXPECT_EQ(json::parse(Stored()), json({1, 2}));
}

TEST_F(StoryRunnerTest, EventNodesRememberTheSceneAndAStartBattleIsMarkedWaiting) {
  auto graph = Graph({{1, {2}, 0, {}, StoryActionType::Event}, {2, {}, 0, {}, StoryActionType::Event}});
  StoryActionEvent bg, bg2, battle;
  bg.actionEventType = StoryActionEventType::ChangeBackground;
  bg.bgPath = "a";
  bg2 = bg;
  bg2.bgPath = "b";
  battle.windowViewType = WindowViewType::BattleView;
  graph->GetStoryActionData(1)->storyActionEvents = {bg, battle};
  graph->GetStoryActionData(2)->storyActionEvents = {bg2};
  Start(graph);
  EXPECT_TRUE(graph->GetStoryActionData(1)->storyActionEvents[1].isWaiting);
  EXPECT_EQ(announced, std::vector<int>{1});  // the scene opens without the battle
  ASSERT_NE(runner->backGroundNode, nullptr);
  EXPECT_EQ(runner->backGroundNode->bgPath, "a");
  runner->GetNextStoryAction(0);
  EXPECT_EQ(runner->backGroundNode->bgPath, "b");
  EXPECT_TRUE(runner->isHideSpineAnimation);  // no figure at all
  EXPECT_EQ(runner->bgmNode, nullptr);
}

TEST_F(StoryRunnerTest, FinishedIdsAndLookups) {
  auto stage = std::make_shared<StageData>();
  stage->StageID = 1;
  stage->NodeIDs = std::vector<int>{1102};
  ChapterService::Create();
  ChapterService::gi()->ChapterDataDict[1][1] = stage;
  runner->SetNolyNodeIDList({1103});
  struct Case {
    int onlyID;
    bool finished;
  };
  // 1102 from the stage's record; 1103 from the list given at entry; 1100 is retired; 5 is unknown.
  for (const Case& c : {Case{1102, true}, Case{1103, true}, Case{1104, false}, Case{1100, false}, Case{5, false}})
    EXPECT_EQ(runner->StoryNodeIsFinish(c.onlyID), c.finished) << c.onlyID;
  EXPECT_EQ(runner->GetStageIDFromOnlyID(1101), 1);
  EXPECT_EQ(runner->GetStageIDFromOnlyID(5), -1);
  EXPECT_EQ(runner->GetStoryIDFromMainStageID(1), 101);
  EXPECT_EQ(runner->GetStoryIDFromMainStageID(2), -1);
  EXPECT_EQ(runner->GetStageDataFromStoryID(101), stage);
  EXPECT_EQ(runner->GetStageDataFromStoryID(102), nullptr);

  runner->UpdateNodeIDList(0);
  runner->UpdateNodeIDList(1103);
  EXPECT_EQ(runner->nolyNodeIDList, std::vector<int>{1103});
}

TEST_F(StoryRunnerTest, TheCollectionCallsBackWithTheGraphsStages) {
  auto graph = Graph({{1, {2}, 1101}, {2, {}, 1105}, {3, {}, 0, {}, StoryActionType::Condition}});
  StoryConditionInfo condition;
  condition.nodeOnlyID = 1102;
  graph->GetStoryActionData(3)->conditions = {condition};
  bool called = false;
  runner->CollectOnlyIDServerData(*graph, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(runner->onlyIDs, (std::vector<int>{1101, 1105, 1102}));
  EXPECT_EQ(runner->stageIDs, std::vector<int>{1});
}

}  // namespace
}  // namespace varel::game
