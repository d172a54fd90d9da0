#pragma once
// The story tests' common ground: the runner on the shipped assets as account 77, with the nodes it
// announces and the graphs it leaves, the Story and StageData rows a test names, and graphs built in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "net/auth_processor.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game::story_testing {

class StoryTest : public varel::testing::GameTest {
 protected:
  GameStoryManager* runner = nullptr;
  std::vector<int> announced;  // the actionIDs of kStartCurAction, in order
  std::vector<std::shared_ptr<StoryActions>> exits;
  GameStoryWindow* window = nullptr;  // once a graph plays in the window

  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    GameStoryManager::Create();
    runner = GameStoryManager::gi().get();
    AuthProcessor::ID = 77;
    Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                                CallBack<StoryActionData*>([this](StoryActionData* node) {
                                  announced.push_back(node ? node->actionID : -1);
                                }));
    Messenger::AddEventListener(GameStoryManager::kExit, this,
                                CallBack<std::shared_ptr<StoryActions>>(
                                    [this](std::shared_ptr<StoryActions> graph) { exits.push_back(graph); }));
  }
  void TearDown() override {
    DumpLogIfFailed();
    Messenger::ClearListener(this);
    GameTest::TearDown();
  }

  // Plays `graph` from its start node as `story`, without the entry's loading, in the story window.
  void PlayInWindow(std::shared_ptr<StoryActions> graph, int story = 101) {
    runner->StoryID = story;
    runner->CurStoryActions = std::move(graph);
    runner->EnterStoryAfterGetServerData({});
    ASSERT_TRUE(runner->storyWindow);
    window = runner->storyWindow->GetComponent<GameStoryWindow>();
    ASSERT_NE(window, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) driver.Step();
  }

  static void Stories(const nlohmann::json& rows) {
    StoryDB::Create();
    StoryDB::gi()->Init(nlohmann::json{{"Story", rows}});
  }
  static void Stages(const nlohmann::json& rows) {
    StageDataDB::Create();
    StageDataDB::gi()->Init(nlohmann::json{{"StageData", rows}});
  }
};

// Each node's advance ids, from the next ids of the nodes before it.
inline void LinkAdvances(StoryActions& graph) {
  for (StoryActionData& node : graph.actionDatas)
    for (int next : node.nextIDs)
      if (StoryActionData* to = graph.GetStoryActionData(next)) to->advanceIDs.push_back(node.actionID);
}

// A node of a graph built in place: its next ids, its kind, the one line it shows and who says it.
struct LineSpec {
  int id;
  std::vector<int> next;
  StoryActionType type = StoryActionType::Dialog;
  std::string line = "";
  int actor = 2;
};
inline std::shared_ptr<StoryActions> LineGraph(const std::vector<LineSpec>& nodes) {
  auto graph = std::make_shared<StoryActions>();
  for (const LineSpec& spec : nodes) {
    StoryActionData node;
    node.actionID = spec.id;
    node.nextIDs = spec.next;
    node.actionType = spec.type;
    node.actorID = spec.actor;
    StoryDialog dialog;
    dialog.dialog(spec.line);
    node.dialogs = {dialog};
    graph->actionDatas.push_back(node);
  }
  LinkAdvances(*graph);
  return graph;
}

}  // namespace varel::game::story_testing
