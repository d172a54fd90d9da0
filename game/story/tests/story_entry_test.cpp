// Stage stories in and out through the server messages, the result's bytes, and the gallery replay.
#include <gtest/gtest.h>

#include <iostream>

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/character_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_registry.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/facade.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/story/cg_list_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_manager.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/story/tests/story_test_support.h"
#include "tests/support/ui_root.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryEntryTest : public story_testing::StoryTest {
 protected:
  engine::Ref<StoryManager> stories;
  engine::Ref<StageMapManager> map;
  engine::Ref<NetworkManager> net;

  void SetUp() override {
    StoryTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    runner->storyWindow = engine::GameObject::Create("NoWindow");  // the runner's steps alone
    ChapterService::Create();
    GameStoryService::Create();
    stories = StoryManager::Create(false);
    map = StageMapManager::Create(false);
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}}}));
    Stages(json::array({{{"Id", 1}, {"StoryId", 101}, {"Chapter", 1}, {"Cost", 6}}}));
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void AnswerStage(std::vector<int> nodes) {
    l2c_story_stage_init reply;
    l2c_story_upd* record = reply.add_stage_info();
    record->set_stage_id(1);
    record->set_state(STAGE_STATE_OPEN);
    for (int node : nodes) record->add_nodes(node);
    Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, reply);
  }
  void AnswerStart(StageStartResult result) {
    l2c_story_start reply;
    reply.set_stage_id(1);
    reply.set_result(result);
    Receive(LOGIC_MSG_L2C_STORY_START, reply);
  }
  // Enters stage 1's story with 1101 finished before.
  void Enter() {
    stories->EnterMainMapStory(1, false);
    AnswerStage({1101});
    AnswerStart(STAGE_START_OK);
    ASSERT_EQ(runner->StoryID, 101);
  }
  // Steps along branch 0 until node `id` plays.
  void PlayTo(int id) {
    while (runner->CurStoryActionData && runner->CurStoryActionData->actionID != id) runner->GetNextStoryAction(0);
  }
};

TEST_F(StoryEntryTest, TheServerLetsTheStageStartOrRefusesIt) {
  stories->EnterMainMapStory(1, false);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_STAGE_INIT), 1);
  AnswerStage({1101});
  c2l_story_start asked;
  ASSERT_TRUE(asked.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORY_START)));
  EXPECT_EQ(asked.stage_id(), 1);
  AnswerStart(STAGE_START_VITALITY_NOT_ENOUGH);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "开始关卡 1 失败,STAGE_START_VITALITY_NOT_ENOUGH"));
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(runner->StoryID, 0);
  EXPECT_EQ(runner->nolyNodeIDList, std::vector<int>{1101});

  Enter();
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(runner->StageID, 1);

  stories->EnterMainMapStory(0, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stageID=0"));
}

TEST_F(StoryEntryTest, StartTappedTwiceAsksOnceAndTheStoryShowsOnce) {
  stories->EnterMainMapStory(1, false);
  stories->EnterMainMapStory(1, false);
  AnswerStage({1101});
  AnswerStage({1101});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_START), 1);
  AnswerStart(STAGE_START_OK);
  EXPECT_EQ(runner->StoryID, 101);
  EXPECT_EQ(announced, std::vector<int>{1});
}

TEST_F(StoryEntryTest, OneStageStartOfAnyKindIsAwaitedAtATimeAndItsAnswerOrRefusalLetsTheNextGo) {
  auto service = GameStoryService::gi();
  int started = 0;
  auto onStart = [&](const l2c_story_start&) { ++started; };
  service->RequesStoryNode(1, onStart);
  service->RequesStoryNode(1, onStart);
  service->RequesActivityStoryNode(7, [](const l2c_activity_story_start&) {});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_START), 1);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_ACTIVITY_STORY_START), 0);
  net->ReceiveError(LOGIC_MSG_C2L_STORY_START);
  driver.Step();
  service->RequesStoryNode(1, onStart);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_START), 2) << "a refusal opens the gate";
  AnswerStart(STAGE_START_OK);
  EXPECT_EQ(started, 1);
  service->RequesActivityStoryNode(7, [](const l2c_activity_story_start&) {});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_ACTIVITY_STORY_START), 1) << "an answer opens it";
}

// The node or screen whose tap asked for a story.
class AskingStoryScreen : public engine::Component {};

// A story asked from a screen enters only while that screen's opening is shown, through every answer of its
// way in: the stage's records and the server's start of a stage story, the records a story's graph reads, a
// gallery replay's. Left (or left and shown again) before any of them, no story comes over wherever the
// player went, the entry holds nothing, and the stage keeps no record to settle.
TEST_F(StoryEntryTest, AStoryEntersOnlyWhileTheOpeningThatAskedIsShownThroughEveryAnswer) {
  CGListDB::Create();
  CGListDB::gi()->Init(json{{"CGList", {{{"Id", 1}, {"RoleId", 2}, {"ReviewConfig", "1_1#2#3"}}}}});
  using Enter = std::function<void(Opening<engine::Component>)>;
  const Enter stageStory = [this](Opening<engine::Component> asker) {
    stories->EnterMainMapStory(1, false, asker);
  };
  const Enter story = [this](Opening<engine::Component> asker) { runner->EnterStory(101, asker); };
  const Enter replay = [this](Opening<engine::Component> asker) {
    runner->EnterStoryWithReviewID(1, 0, asker);
  };
  // The speech story and the wiki's replay take the asker the stage map's and the wiki's joins hand over.
  const Enter speech = [this](Opening<engine::Component> asker) {
    runner->EnterStoryContainSpeechGame(101, true, asker);
  };
  const Enter wiki = [this](Opening<engine::Component> asker) {
    ActivityStageDataModel stage;
    stage.StoryId = 101;
    runner->EnterStoryFromWiki(stage, asker);
  };
  const std::function<void()> records = [this] { AnswerStage({1101}); };
  const std::function<void()> start = [this] { AnswerStart(STAGE_START_OK); };
  enum class Left { No, Closed, ClosedAndShownAgain };
  struct Row {
    const char* what;
    Enter enter;
    std::vector<std::function<void()>> answers;
    size_t leftBefore;  // the answer the asker is left before
    Left left;
  };
  const Row rows[] = {
      {"a stage story, before its records", stageStory, {records, start}, 0, Left::Closed},
      {"a stage story, before its start", stageStory, {records, start}, 1, Left::Closed},
      {"a stage story, shown again before its start", stageStory, {records, start}, 1,
       Left::ClosedAndShownAgain},
      {"a story, before its graph's records", story, {records}, 0, Left::Closed},
      {"a replay, before its graph's records", replay, {records}, 0, Left::ClosedAndShownAgain},
      {"a speech story, before its graph's records", speech, {records}, 0, Left::Closed},
      {"a wiki replay, before its graph's records", wiki, {records}, 0, Left::ClosedAndShownAgain},
      {"a stage story, its asker shown throughout", stageStory, {records, start}, 0, Left::No},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    announced.clear();
    log.Clear();
    ChapterService::gi()->ChapterDataDict.clear();  // each row's records come by answer
    auto* asking = engine::GameObject::Create("AskingScreen");
    asking->SetActive(true);
    row.enter(asking->AddComponent<AskingStoryScreen>());
    for (size_t i = 0; i < row.answers.size(); ++i) {
      if (i == row.leftBefore && row.left != Left::No) {
        asking->SetActive(false);
        if (row.left == Left::ClosedAndShownAgain) asking->SetActive(true);
      }
      row.answers[i]();
    }
    const bool enters = row.left == Left::No;
    EXPECT_EQ(announced.empty(), !enters);
    EXPECT_EQ(runner->StoryID, enters ? 101 : 0);
    EXPECT_FALSE(runner->EntryUnderWay()) << "the entry holds nothing once its answers are in";
    EXPECT_EQ(log.Contains("not opened: the screen that asked for it was left"), !enters);
    if (!enters) EXPECT_EQ(stories->storyID, 0) << "no stage record left to settle";
    engine::Object::DestroyImmediate(asking);
  }
}

TEST_F(StoryEntryTest, AStoryEnteredAgainWhileItsSceneLoadsIsTheSameEntryAndShowsOnce) {
  SceneTransition::Create(true);
  engine::InstallSceneSource({[](std::string_view name) { return name == "Story"; }, [](std::string_view, engine::Scene&) {}});
  // As two start answers would: the second comes while the first entry waits on its nodes' records, and a
  // third while its scene change runs.
  runner->EnterStory(101, StageMapType::Main, 1, false, false);
  runner->EnterStory(101, StageMapType::Main, 1, false, false);
  AnswerStage({1101});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_STAGE_INIT), 1);
  runner->EnterStory(101, StageMapType::Main, 1, false, false);
  for (int i = 0; i < 20 && announced.empty(); ++i) driver.Step();
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "已经正在转场中"));
}

// A story whose scene change is refused (another change under way) stays unentered and holds nothing: once
// that change has ended, the same story enters.
TEST_F(StoryEntryTest, AStoryAskedWhileAnotherSceneChangeRunsStaysUnenteredAndEntersLater) {
  auto overlay = SceneTransition::Create(true);
  engine::InstallSceneSource({[](std::string_view name) { return name == "Story" || name == "MainStage"; },
                              [](std::string_view, engine::Scene&) {}});
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {}, {}));
  runner->EnterStory(101, StageMapType::Main, 1, false, false);
  AnswerStage({1101});
  ASSERT_TRUE(log.Contains(engine::LogLevel::Warning, "story 101 not entered: another scene change is under way"));
  EXPECT_FALSE(runner->EntryUnderWay());
  EXPECT_EQ(runner->StoryID, 0);
  EXPECT_EQ(runner->CurStoryActions, nullptr) << "no story plays for a battle to go on into";
  for (int i = 0; i < 40 && (SceneTransition::Leaving() || !overlay->recordMap.empty()); ++i) driver.Step();
  ASSERT_FALSE(SceneTransition::Leaving());
  runner->EnterStory(101, StageMapType::Main, 1, false, false);
  AnswerStage({1101});
  for (int i = 0; i < 40 && announced.empty(); ++i) driver.Step();
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(SceneTransition::sceneName(), "Story");
}

TEST_F(StoryEntryTest, AStoryReadToItsEndIsReportedWithItsNodesThenTheMapReopens) {
  // Reopening the map first asks for its chapter's records.
  const int mapLoads = varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_INIT);
  Enter();
  runner->CurStoryActions->GetStoryActionData(7)->mutuallyNodes = {1103};
  runner->CurStoryActions->GetStoryActionData(11)->mutuallyNodes = {1103, 1102};
  PlayTo(5);
  runner->GetNextStoryAction(0);  // the choice
  runner->GetNextStoryAction(0);  // 7, marked 1102
  PlayTo(11);
  runner->GetNextStoryAction(0);  // leaves the last node
  ASSERT_EQ(exits.size(), 1u);
  c2l_story_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORY_RESULT)));
  EXPECT_EQ(sent.stage_id(), 1);
  EXPECT_TRUE(sent.plot_complete());
  EXPECT_EQ(sent.settlement(), 2);
  EXPECT_EQ(sent.finshed_count(), 9);  // nodes 1 to 7, 10 and 11
  EXPECT_EQ(std::vector<int>(sent.nodes().begin(), sent.nodes().end()), (std::vector<int>{1101, 1102, 1104}));
  ASSERT_EQ(sent.mutex_nodes_size(), 1);
  EXPECT_EQ(sent.mutex_nodes(0).type(), MUTEX_NODE_TYPE_MAIN_STORY);
  EXPECT_EQ(sent.mutex_nodes(0).id(), 1);
  EXPECT_EQ(std::vector<int>(sent.mutex_nodes(0).nodes().begin(), sent.mutex_nodes(0).nodes().end()),
            (std::vector<int>{1103, 1102}));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_INIT), mapLoads) << "waits for the answer";

  l2c_story_reward reward;
  PTGameElement* coin = reward.add_elements();
  coin->set_etype(GAME_ELE_T_COIN);
  coin->set_ncount(100);
  Receive(LOGIC_MSG_L2C_STORY_REWARD, reward);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_INIT), mapLoads + 1);
  EXPECT_TRUE(PopupMessageManager::IsHavePopupObj());
  EXPECT_EQ(stories->storyID, 0);
}

TEST_F(StoryEntryTest, NoReportForALeftFailedOrStaleStory) {
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  std::vector<Case> cases = {
      {"closed before the end", [this] { runner->ExitStoryAction(nullptr, false); }},
      {"a failed result request",
       [this] {
         PlayTo(11);
         runner->GetNextStoryAction(0);
         net->ReceiveError(LOGIC_MSG_C2L_STORY_RESULT);
         driver.Step();
       }},
      {"the last node failed the story",
       [this] {
         StoryActionEvent failed;
         failed.actionEventType = StoryActionEventType::StoryFailed;
         runner->CurStoryActions->GetStoryActionData(2)->storyActionEvents = {failed};
         runner->CurStoryActions->GetStoryActionData(2)->nextIDs.clear();
         runner->GetNextStoryAction(0);
         runner->GetNextStoryAction(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int mapLoads = varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_INIT);
    const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_RESULT);
    Enter();
    c.leave();
    const bool failedRequest = std::string(c.what) == "a failed result request";
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_RESULT), before + (failedRequest ? 1 : 0));
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_INIT), mapLoads + 1) << "back to the map";
    EXPECT_FALSE(PopupMessageManager::IsHavePopupObj());
    // The map's ask is one while it is out: answered, the next case's way back asks anew.
    net->ReceiveError(LOGIC_MSG_C2L_STORY_INIT);
    driver.Step();
  }

  // A record left behind: the story now ending is another one, so the old stage is not settled.
  stories->storyID = 101;
  stories->stageData = std::make_shared<StageData>();
  runner->StoryID = 555;
  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_RESULT);
  Messenger::DispatchEvent<std::shared_ptr<StoryActions>>(GameStoryManager::kExit, std::make_shared<StoryActions>());
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_RESULT), before);
  EXPECT_EQ(stories->stageData, nullptr);
}

TEST_F(StoryEntryTest, AGalleryReplayPlaysItsRangeAndSendsNothing) {
  CGListDB::Create();
  CGListDB::gi()->Init(json{{"CGList", {{{"Id", 1}, {"RoleId", 2}, {"ReviewConfig", "1_1#2#3"}},
                                        {{"Id", 2}, {"RoleId", 2}, {"ReviewConfig", "1_1#1#12"}},
                                        {{"Id", 3}, {"RoleId", 2}, {"ReviewConfig", "1_1#2"}},
                                        {{"Id", 4}, {"RoleId", 2}, {"ReviewConfig", "1_1#2#99"}}}}});
  Facade::Create();
  Facade::gi()->InitController();
  auto* ui = varel::testing::MakeUiRoot();
  auto* holders = ui->AddComponent<HolderSetter>();
  holders->uiRoot = ui->transform();
  holders->vMidHolder = varel::testing::AddLayer(ui, "Mid");
  holders->vTopHolder = varel::testing::AddLayer(ui, "Top");
  holders->infoHolder = varel::testing::AddLayer(ui, "Info");
  ui->SetActive(true);
  runner->EnterStoryWithReviewID(1, 3);
  AnswerStage({});  // the graph's unique ids ask for stage 1's record first
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));  // the start node, then the range's first
  EXPECT_EQ(runner->reviewEndID, 4);
  runner->GetNextStoryAction(0);
  runner->GetNextStoryAction(0);  // into node 4: the replay ends
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(exits.empty());
  // Back in the gallery of the picture's character, with the replayed picture full screen; the page it was
  // left on (3) is more than role 2's four rows fill, so the gallery shows its last page.
  CGListView* gallery = nullptr;
  driver.StepUntil([&] { return (gallery = ViewMgr::GetView<CGListView>()) != nullptr; }, 50);
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->page, 1);
  ASSERT_NE(gallery->Model(), nullptr);
  EXPECT_EQ(gallery->Model()->RoleID, 2);
  ASSERT_NE(gallery->Model()->CurCGCfg, nullptr);
  EXPECT_EQ(gallery->Model()->CurCGCfg->Id, 1);
  EXPECT_TRUE(gallery->fullSreenPanel->activeSelf());
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORY_RESULT), 0);

  // From the start node: nothing to search; the last node ends the graph, so the replay stops before it.
  announced.clear();
  runner->EnterStoryWithReviewID(2, 0);
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(runner->reviewEndID, 12);

  announced.clear();
  runner->EnterStoryWithReviewID(3, 0);
  runner->EnterStoryWithReviewID(4, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "错误的配置：CGListModel"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "names no node"));
  EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace varel::game
