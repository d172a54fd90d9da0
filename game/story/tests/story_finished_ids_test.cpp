// Finished unique ids beyond the stage records: the collection's stage request and its answers, a date's
// finished nodes and its choice configuration.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/engagement_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/assets/resources.h"
#include "game/engagement/engagement_manager.h"
#include "game/stages/chapter_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/story/tests/story_test_support.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryFinishedIdsTest : public story_testing::StoryTest {
 protected:
  engine::Ref<NetworkManager> net;

  void SetUp() override {
    StoryTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ChapterService::Create();
    Stages(json::array({{{"Id", 1}, {"StoryId", 101}, {"Chapter", 1}}, {{"Id", 2}, {"StoryId", 102}, {"Chapter", 1}}}));
  }

  // The sample chapter's file as stage 1's story 101.
  void StageStory() { Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}}})); }
  // The same file read as a date's story: a Type 2 row 201 with date 7.
  void MakeTheChapterADate() {
    Stories(json::array({{{"Id", 201}, {"Type", 2}, {"StoryFile", "1_1"}}}));
    EngagementDB::Create();
    EngagementDB::gi()->Init(json{{"Engagement", {{{"Id", 7}, {"StoryId", 201}, {"RoleId", 2}, {"Type", 1}}}}});
    EngagementChoiceDB::Create();
    EngagementChoiceDB::gi()->Init(json{{"EngagementChoice",
                                         {{{"Id", 1}, {"EngagementId", 7}, {"Nodes", 1102}, {"ItemCost", "1_30_2"}},
                                          {{"Id", 2}, {"EngagementId", 7}, {"Nodes", 1103}},
                                          {{"Id", 3}, {"EngagementId", 8}, {"Nodes", 1104}, {"Limit", "1_3"}}}}});
    EngagementManager::Create(true);
  }
  // The date's record as the server sends it, written into the dates manager's entry.
  void Date(int id, std::vector<int> finished, std::vector<int> unlocked) {
    EngagementManager::gi()->SetEngagement({UnLocksEngagement{id, 0, 0, std::move(finished), std::move(unlocked)}});
  }

  // A choice node 1 leading to nodes 2, 3, 4 marked 1102, 1103, 1104; choice 0 needs node 1101 finished.
  std::shared_ptr<StoryActions> ChoiceGraph() {
    auto graph = std::make_shared<StoryActions>();
    StoryActionData choiceNode;
    choiceNode.actionID = 1;
    choiceNode.actionType = StoryActionType::ClickChoice;
    choiceNode.nextIDs = {2, 3, 4};
    for (int next : choiceNode.nextIDs) {
      StoryChoice choice;
      choice.nextActionID = next;
      choiceNode.choices.push_back(choice);
    }
    StoryChoiceUnlock unlock;
    unlock.storyUnlockType = StoryUnlockType::NodeID;
    unlock.needUnlockID = 1101;
    choiceNode.choices[0].storyChoiceUnlock = {unlock};
    graph->actionDatas.push_back(choiceNode);
    for (int id : {2, 3, 4}) {
      StoryActionData node;
      node.actionID = id;
      node.nodeMark = 1100 + id;
      node.advanceIDs = {1};
      graph->actionDatas.push_back(node);
    }
    return graph;
  }
  void Answer(std::vector<l2c_story_upd> records) {
    l2c_story_stage_init reply;
    for (auto& record : records) *reply.add_stage_info() = record;
    net->Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, reply.SerializeAsString());
    driver.Step();
  }
  static l2c_story_upd Record(int stage, std::vector<int> nodes) {
    l2c_story_upd record;
    record.set_stage_id(stage);
    record.set_state(STAGE_STATE_FINISH);
    record.set_plot_complete(true);
    for (int node : nodes) record.add_nodes(node);
    return record;
  }
  std::vector<int> AskedStages() {
    c2l_story_stage_init asked;
    asked.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORY_STAGE_INIT));
    return {asked.stage_ids().begin(), asked.stage_ids().end()};
  }
};

TEST_F(StoryFinishedIdsTest, TheCollectionAsksOnceForTheStagesItLacksAndCallsBackOnTheAnswer) {
  StageStory();
  runner->StoryID = 101;
  // Nodes 1101 (a line), 1101 again (the choice's lock) and 1102 (a condition): all of stage 1.
  auto graph = ChoiceGraph();
  graph->GetStoryActionData(2)->actionType = StoryActionType::Dialog;
  graph->GetStoryActionData(2)->nodeMark = 1101;
  StoryActionData condition;
  condition.actionID = 9;
  condition.actionType = StoryActionType::Condition;
  StoryConditionInfo test;
  test.nodeOnlyID = 1102;
  condition.conditions = {test};
  graph->actionDatas.push_back(condition);

  int calls = 0;
  runner->CollectOnlyIDServerData(*graph, [&] { ++calls; });
  EXPECT_EQ(runner->onlyIDs, (std::vector<int>{1101, 1101, 1102}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(AskedStages(), std::vector<int>{1});
  // Not a date: every choice is open by configuration.
  for (const StoryChoice& choice : graph->GetStoryActionData(1)->choices) EXPECT_TRUE(choice.ConfigureUnlock);

  Answer({Record(2, {9}), Record(1, {1102})});
  EXPECT_EQ(calls, 1);
  auto stage = ChapterService::gi()->GetStageData(1);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->NodeIDs, std::vector<int>{1102});
  EXPECT_TRUE(stage->StoryIsComleted);
  EXPECT_TRUE(runner->StoryNodeIsFinish(1102));

  // Held now: the next collection asks nothing and calls back at once.
  runner->CollectOnlyIDServerData(*graph, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_STAGE_INIT), 1);
}

TEST_F(StoryFinishedIdsTest, AFailedOrPartialAnswerStillCallsBack) {
  StageStory();
  StoryActionData line;
  line.actionID = 1;
  line.actionType = StoryActionType::Dialog;
  line.nodeMark = 1101;
  StoryActions graph;
  graph.actionDatas = {line};

  int calls = 0;
  runner->CollectOnlyIDServerData(graph, [&] { ++calls; });
  net->ReceiveError(LOGIC_MSG_C2L_STORY_STAGE_INIT);
  driver.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "请求关卡节点数据错误"));

  runner->CollectOnlyIDServerData(graph, [&] { ++calls; });
  Answer({});
  EXPECT_EQ(calls, 2);
  // The stage the answer left out gets a blank record: nothing of it is finished.
  auto blank = ChapterService::gi()->GetStageData(1);
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(runner->StoryNodeIsFinish(1101));

  // A graph without unique ids asks nothing.
  graph.actionDatas[0].nodeMark = 0;
  runner->CollectOnlyIDServerData(graph, [&] { ++calls; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_STAGE_INIT), 2);
}

TEST_F(StoryFinishedIdsTest, TheStageRequestLeavesOutIdsWithoutARow) {
  StageStory();
  std::map<int, std::shared_ptr<StageData>> got;
  bool called = false;
  ChapterService::gi()->RequestSpeStageData({5, 1, 1}, [&](std::map<int, std::shared_ptr<StageData>> stages) {
    called = true;
    got = std::move(stages);
  });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RequestSpeStageData错误的关卡ID：5"));
  EXPECT_EQ(AskedStages(), std::vector<int>{1});
  Answer({Record(1, {})});
  EXPECT_TRUE(called);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.at(1)->StageID, 1);
}

TEST_F(StoryFinishedIdsTest, ADatesFinishedNodesAndChoiceConfiguration) {
  MakeTheChapterADate();
  runner->SetNolyNodeIDList({1101});
  EXPECT_FALSE(runner->StoryNodeIsFinish(1104));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到约会：7"));
  Date(7, {1104}, {});
  struct Case {
    int onlyID;
    bool finished;
  };
  // 1101 from the list given at entry, 1104 from the date's record; no stage is asked for.
  for (const Case& c : {Case{1101, true}, Case{1104, true}, Case{1105, false}})
    EXPECT_EQ(runner->StoryNodeIsFinish(c.onlyID), c.finished) << c.onlyID;
  EXPECT_EQ(runner->GetStageIDFromOnlyID(1104), -1);
  EXPECT_EQ(runner->GetEngagementID(1104), 7);

  auto graph = ChoiceGraph();
  runner->StoryID = 201;
  runner->CurStoryActions = graph;  // the graph being played, which the targets are looked up in
  runner->CollectOnlyIDServerData(*graph, [] {});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_STAGE_INIT), 0);
  const auto& choices = graph->GetStoryActionData(1)->choices;
  // 1102 costs items and is not unlocked; 1103 has a row asking nothing; 1104's row is another date's.
  EXPECT_FALSE(choices[0].ConfigureUnlock);
  ASSERT_NE(choices[0].engagementChoiceModel, nullptr);
  EXPECT_EQ(choices[0].engagementChoiceModel->Id, 1);
  EXPECT_TRUE(choices[1].ConfigureUnlock);
  EXPECT_EQ(choices[1].engagementChoiceModel, nullptr);
  EXPECT_TRUE(choices[2].ConfigureUnlock);

  // The server unlocked 1102: the node in front of it is configured again.
  EngagementManager::gi()->GetInfo(7)->SerData->unlockNodeList = {1102};
  runner->UpdateChoiceUnlockWithNodeId(1102);
  EXPECT_TRUE(graph->GetStoryActionData(1)->choices[0].ConfigureUnlock);
  runner->UpdateChoiceUnlockWithNodeId(0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到唯一节点ID：0"));
}

}  // namespace
}  // namespace varel::game
