// The stage maps reach the screens above them through the start-up's hooks: a tap on a fight node opens
// the pre-battle screen on that stage, a fishing spot the fishing screen on its space.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "app/start/stage_map_hooks.h"
#include "config/stage_data_db.h"
#include "engine/base/log.h"
#include "engine/ui/controls/button.h"
#include "frame/scene/scene_transition.h"
#include "frame/tests/view_support.h"
#include "game/activities/public_opinion_manager.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/fishing/fishing_view.h"
#include "game/stages/chapter_service.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "proto/logic.pb.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

class StageMapHooksTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    g::StageDataDB::Create();
    g::StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 0}, {"StarCondition", "1|2|3"}}}}});
    g::ChapterService::Create();
    g::StageMapManager::Create(true);
    g::PreBattleManager::Create(true);
    g::WireStageMapHooks();
    // The battle files' check has its own tests; here nothing needs downloading.
    joins.Replace(g::StagesJoins::Get().battleResourceKey, nullptr);
  }
  void TearDown() override { ViewTest::TearDown(); }
  static std::shared_ptr<g::StageData> Record(int id, g::StageState state) {
    l2c_story_upd msg;
    msg.set_stage_id(id);
    msg.set_state(static_cast<::StageState>(state));
    auto record = std::make_shared<g::StageData>(msg);
    g::ChapterService::gi()->AddStageDataToDict(record);
    return record;
  }
};

TEST_F(StageMapHooksTest, AFightNodesTapOpensThePreBattleScreenOnItsStage) {
  auto stage = Record(101, g::StageState::Open);
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/StageNodeItem");
  ASSERT_NE(prefab, nullptr);
  auto* node = engine::Instantiate(prefab, top)->GetComponent<g::ui::StageMapNodeView>();
  ASSERT_NE(node, nullptr);
  node->SetData(std::any(g::ui::StageMapNodeViewModel::Make(stage, {0, 750, 0})));
  driver.Step();
  engine::LogCapture log;
  node->btnEnter->onClick.Invoke();
  for (int i = 0; i < 30 && !g::ViewMgr::GetView<g::UIPreBattle>(); ++i) driver.Step();
  auto* screen = g::ViewMgr::GetView<g::UIPreBattle>();
  if (!screen)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->Model());
  EXPECT_EQ(screen->Model()->StageID, 101);
}

TEST_F(StageMapHooksTest, AFishingSpotOpensTheFishingScreenOnItsSpace) {
  g::StageMapManager::gi()->EnterFishSpace(7);
  for (int i = 0; i < 30 && !g::ViewMgr::GetView<g::FishingView>(); ++i) driver.Step();
  auto* fishing = g::ViewMgr::GetView<g::FishingView>();
  ASSERT_NE(fishing, nullptr);
  EXPECT_EQ(fishing->m_fishingSpaceID, 7);
}

TEST_F(StageMapHooksTest, TheHubsPublicOpinionEntryMarksTheScreenAsOpenedFromTheHub) {
  auto opinion = g::PublicOpinionManager::Create(true);
  ASSERT_FALSE(opinion->isFromPublic);
  g::StagesJoins::Get().openPublicOpinionFromHub();
  EXPECT_TRUE(opinion->isFromPublic);
}

// The answer to a random stage's acceptance comes while the player has gone on into a story: the old scene's
// screens are gone (its UI root with them) or the story's scene is in. No pre-battle screen and no error: the
// stage stays accepted on its map, where the player finds it.
TEST_F(StageMapHooksTest, ARandomStagesPreBattleScreenIsLeftOutInASceneChangeWithoutAnError) {
  RandomStageInfo info;
  info.set_id(1);
  info.set_is_accept(true);
  auto stage = std::make_shared<g::RandomStageClientInfo>(info);
  struct Case {
    const char* how;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"the old scene's screens cleared", [] { g::ViewMgr::AllClear(); }},
      {"the story's scene in", [] { g::SceneTransition::sceneName(g::SceneMgr::STORY); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (!g::ViewMgr::uiRoot) BuildRoot();
    g::SceneTransition::sceneName(g::SceneMgr::MAIN_STAGE);
    c.set();
    engine::LogCapture log;
    g::StagesJoins::Get().openRandomPreBattle(stage);
    EXPECT_EQ(g::ViewMgr::GetView<g::UIPreBattle>(), nullptr);
    for (const auto& e : log.Entries()) EXPECT_TRUE(e.level != engine::LogLevel::Error) << e.text;
    EXPECT_TRUE(stage->serviceData().is_accept());
  }
  g::SceneTransition::sceneName(g::SceneMgr::MAIN_STAGE);
}

// Every map entrance reached while another screen is on its way (an accepted random stage's pre-battle
// screen) opens nothing and enters nothing: one tap, one screen.
TEST_F(StageMapHooksTest, MapEntrancesWaitForTheScreenOnItsWay) {
  RandomStageInfo info;
  info.set_id(1);
  info.set_is_accept(true);
  auto random = std::make_shared<g::RandomStageClientInfo>(info);
  auto stage = Record(101, g::StageState::Open);
  auto& hooks = g::StagesJoins::Get();
  struct Entrance {
    const char* what;
    std::function<void()> enter;
  };
  const Entrance entrances[] = {
      {"a story node", [&] { hooks.enterMainMapStory(101); }},
      {"an activity story node", [&] { hooks.enterActivityMapStory(stage); }},
      {"a fight node", [&] { hooks.openPreBattle(stage); }},
      {"a fishing node", [&] { hooks.openFishSpace(7); }},
      {"the claw machine", [&] { hooks.openClawMachine(1); }},
      {"an accepted random fight", [&] { hooks.openRandomPreBattle(random); }},
      {"a daily stage", [&] { hooks.openDailyPreBattle(1, {}, 3, 3); }},
      {"an accepted random fishing task", [&] { hooks.openRandomFishSpace(7, random); }},
      {"a speech node", [&] { hooks.enterSpeechGame(1); }},
      {"a locked node", [&] { hooks.showUnlockTips(stage); }},
      {"the hub's public opinion", [&] { hooks.openPublicOpinionFromHub(); }},
      {"the gift-bag list", [&] { hooks.openGiftBagList(); }},
      {"the hub's fishing activity", [&] { hooks.enterFishActivity(1, {}); }},
  };
  ASSERT_TRUE(g::ViewMgr::ClaimOpening("UIPreBattle"));
  for (const Entrance& entrance : entrances) {
    SCOPED_TRACE(entrance.what);
    engine::LogCapture log;
    entrance.enter();
    EXPECT_TRUE(log.Contains("waits for the screen on its way"));
    EXPECT_TRUE(g::ViewMgr::GetAll(true).empty());
  }
  // The fishing node's whole way, through the overlay's loading when there is one.
  g::StageMapManager::gi()->EnterFishSpace(7);
  for (int i = 0; i < 30; ++i) driver.Step();
  EXPECT_EQ(g::ViewMgr::GetView<g::FishingView>(), nullptr);
  EXPECT_TRUE(g::ViewMgr::OpeningUnderWay()) << "the pre-battle screen's claim is its own";
  g::ViewMgr::ReleaseOpening("UIPreBattle");
}

}  // namespace
}  // namespace varel::testing
