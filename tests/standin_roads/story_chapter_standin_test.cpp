// Stage 2's story (the sample chapter 1_2) on the stand-in, through the real login and the client's own
// hand-off hooks: its record and start, the scene changes played through, the wardrobe opened from the story
// and left by its back button, the battle node won as the battle screen leaves a won story battle, the story
// resumed in scene "Story" on the battle node, and the result reported.

#include <nlohmann/json.hpp>

#include "frame/tests/transition_support.h"
#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/chapter_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/templates/template.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/canvas.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_joins.h"
#include "game/battle/view/battle_view.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_joins.h"
#include "game/story/story_manager.h"
#include "game/wardrobe/clothing_view.h"
#include "game/wardrobe/wardrobe_leaves.h"
#include "resources/resource_manager.h"
#include "tests/standin_roads/chapter_login_support.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryChapterStandInTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    GameStoryService::Create();
    GameStoryManager::Create();
    // Kept across the scene loads, as the game manager's children are.
    engine::DontDestroyOnLoad(StoryManager::Create(false)->gameObject());
    engine::DontDestroyOnLoad(StageMapManager::Create(false)->gameObject());
    StoryDB::Create();
    StoryDB::gi()->Init(testing::SampleConfigTable("Story"));
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 2}, {"StoryId", 102}, {"Chapter", 1}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 1}, {"LastStageId", "2"}}}}});
    standIn->logic.fixtures.Override(R"({"request": 59704, "when": {"stageIds": [2]}, "replies": [
      {"message": "l2c_story_stage_init", "json": {"stageInfo": [{"stageId": 2, "state": "STAGE_STATE_OPEN"}]}}]})");
    // Stage 2 is this test's own table row, not the server's: its start is answered here too.
    standIn->logic.fixtures.Override(R"({"request": 59707, "when": {"stageId": 2}, "replies": [
      {"message": "l2c_story_start", "json": {"stageId": 2}}]})");
    standIn->logic.fixtures.Override(R"({"request": 59709, "when": {"stageId": 2}, "replies": [
      {"message": "l2c_story_reward", "json": {"elements": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}}]})");
    Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                                CallBack<StoryActionData*>([this](StoryActionData* node) {
                                  announced.push_back(node ? node->actionID : -1);
                                }));
    // The battle itself is the battle's own road test; here the fight asked for is only recorded.
    joins.Replace(StoryJoins::Get().fight, [this](int stage, int type) {
      fights.push_back({stage, type});
    });
    ASSERT_TRUE(AddAccount("wanderer"));
    ASSERT_TRUE(LogIn("wanderer", [&] { return completed > 0; })) << "the login data completed";
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    if (!ResourceManager::gi()) ResourceManager::Create(true);
    engine::templates::SetAssetsRoot(std::string(VAREL_SOURCE_DIR) + "/assets");
    engine::templates::InstallSceneFiles();
    testing::MakeViewHolders();
    engine::DontDestroyOnLoad(ViewMgr::uiRoot->gameObject());
    transition = testing::MakeTransitionOverlay(false);
    engine::DontDestroyOnLoad(transition->gameObject());
    SceneTransition::sceneName("MainStage");
  }
  void TearDown() override {
    engine::templates::SetAssetsRoot("");
    PopupMessageManager::needShows.clear();
    DumpLogIfFailed();
    ChapterLoginTest::TearDown();
  }
  GameStoryWindow* Window() const {
    auto runner = GameStoryManager::gi();
    return runner && runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
  }
  int Playing() const {
    auto runner = GameStoryManager::gi();
    return runner && runner->CurStoryActionData ? runner->CurStoryActionData->actionID : 0;
  }
  // Half-second steps, each line tapped on and every Switch, filter and word screen left to run, until
  // node `stop` plays or the story ends.
  bool PlayUntil(int stop) {
    auto runner = GameStoryManager::gi();
    for (int step = 0; step < 400; ++step) {
      if (Playing() == stop) return true;
      if (runner->StoryID == 0) return false;
      Seconds(0.5f);
      GameStoryWindow* window = Window();
      const StoryActionData* node = window ? window->CurStoryActionData() : nullptr;
      if (!node || runner->isJumping) continue;
      if (node->actionID == 10) window->ClickChoice(window->choiceBtn.at(0)->gameObject());
      if (node->actionType == StoryActionType::Dialog || node->actionType == StoryActionType::VoiceAside)
        window->ClickBackground();
    }
    return Playing() == stop;
  }

  std::vector<int> announced;
  std::vector<std::pair<int, int>> fights;
  engine::Ref<SceneTransition> transition;
};

TEST_F(StoryChapterStandInTest, TheWardrobeAndAWonBattleComeBackIntoTheStory) {
  StoryManager::gi()->EnterMainMapStory(2, false);
  ASSERT_TRUE(Pump([&] { return !announced.empty(); })) << "stage 2's record and start";
  EXPECT_EQ(SceneTransition::sceneName(), "Story");
  auto runner = GameStoryManager::gi();
  EXPECT_EQ(runner->StoryID, 102);

  // The wardrobe opens for the heroine over the hidden story window, and its back button brings the story
  // back on the node that opened it, which goes on.
  ASSERT_TRUE(PlayUntil(11)) << "the wardrobe node";
  ASSERT_TRUE(Pump([&] { return runner->view.get() != nullptr; })) << "the wardrobe opened";
  auto* wardrobe = dynamic_cast<ClothingView*>(runner->view.get());
  ASSERT_NE(wardrobe, nullptr);
  EXPECT_FLOAT_EQ(runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  WardrobeLeaves::Back();
  ASSERT_TRUE(Pump([&] { return Playing() == 12; })) << "back in the story";
  EXPECT_FALSE(runner->isJumping);
  EXPECT_FLOAT_EQ(runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(), 1);

  // The battle node asks for stage 2's story fight; won, the battle screen hands back to the story, which
  // loads its scene again and goes on from the battle node.
  ASSERT_TRUE(PlayUntil(13)) << "the battle node";
  ASSERT_TRUE(Pump([&] { return !fights.empty(); }));
  EXPECT_EQ(fights, (std::vector<std::pair<int, int>>{{2, 0}}));
  SceneTransition::sceneName("Battle");
  ASSERT_TRUE(BattleJoins::Get().continueStory);
  ASSERT_TRUE(BattleJoins::Get().continueStory());
  ASSERT_TRUE(Pump([&] { return Playing() == 14; })) << "the story resumed";
  EXPECT_EQ(SceneTransition::sceneName(), "Story");
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(std::vector<int>(announced.end() - 2, announced.end()), (std::vector<int>{13, 14}));

  // Played to its end: the result with the nodes passed, the reward panel and the way back to the map.
  PlayUntil(-1);
  EXPECT_EQ(runner->StoryID, 0);
  const size_t mapLoads = ChapterLoads();
  EXPECT_TRUE(log.Contains(R"("stageId":2,"plotComplete":true)"));
  auto rewardPanel = [] {
    for (const auto& tip : PopupMessageManager::needShows)
      if (tip->type == PanelType::RewardPanel) return true;
    return false;
  };
  EXPECT_TRUE(Pump(rewardPanel)) << "the reward panel";
  EXPECT_TRUE(Pump([&] { return ChapterLoads() > mapLoads; })) << "back to the stage map";
}

}  // namespace
}  // namespace varel::game
