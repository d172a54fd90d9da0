// The stage maps reach the screens above them through the start-up's hooks: a tap on a fight node opens
// the pre-battle screen on that stage, a fishing spot the fishing screen on its space.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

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

// Every join of the maps that opens a screen or enters a scene, with a stage to enter.
struct Entrance {
  const char* what;
  std::function<void()> enter;
  const char* opens;  // the screen it shows in this fixture, or null
};
std::vector<Entrance> Entrances(std::shared_ptr<g::StageData> stage, std::shared_ptr<g::RandomStageClientInfo> random) {
  auto& hooks = g::StagesJoins::Get();
  return {
      {"a story node", [&hooks] { hooks.enterMainMapStory(101, {}); }, nullptr},
      {"an activity story node", [&hooks, stage] { hooks.enterActivityMapStory(stage, {}); }, nullptr},
      {"a fight node", [&hooks, stage] { hooks.openPreBattle(stage); }, "UIPreBattle"},
      {"a fishing node", [&hooks] { hooks.openFishSpace(7); }, "FishingView"},
      {"the claw machine", [&hooks] { hooks.openClawMachine(1); }, nullptr},
      {"an accepted random fight", [&hooks, random] { hooks.openRandomPreBattle(random); }, "UIPreBattle"},
      {"a daily stage", [&hooks] { hooks.openDailyPreBattle(1, {}, 3, 3); }, "UIPreBattle"},
      {"an accepted random fishing task", [&hooks, random] { hooks.openRandomFishSpace(7, random); }, "FishingView"},
      {"a speech node", [&hooks] { hooks.enterSpeechGame(1, {}); }, nullptr},
      {"a locked node", [&hooks, stage] { hooks.showUnlockTips(stage); }, nullptr},
      {"the hub's public opinion", [&hooks] { hooks.openPublicOpinionFromHub(); }, nullptr},
      {"the gift-bag list", [&hooks] { hooks.openGiftBagList(); }, nullptr},
      {"the hub's fishing activity", [&hooks] { hooks.enterFishActivity(1, {}, {}); }, nullptr},
  };
}

std::vector<std::string> ShownScreens() {
  std::vector<std::string> names;
  for (engine::GameObject* go : g::ViewMgr::GetAll(true))
    if (go->activeInHierarchy()) names.push_back(go->name());
  return names;
}

// Every map entrance reached while another screen is on its way (an accepted random stage's pre-battle screen
// still loading) or while a screen that takes the map is open (the pre-battle screen a random stage's node
// opened under the random stage's own panel, whose Start then asks for the fishing screen) opens nothing and
// enters nothing: one tap, one screen.
TEST_F(StageMapHooksTest, MapEntrancesRefuseWhileAScreenIsOnItsWayOrTakesTheMap) {
  RandomStageInfo info;
  info.set_id(1);
  info.set_is_accept(true);
  auto random = std::make_shared<g::RandomStageClientInfo>(info);
  auto stage = Record(101, g::StageState::Open);
  struct State {
    const char* how;
    const char* line;
    std::function<void()> set;
    std::function<void()> undo;
  };
  const State states[] = {
      {"a pre-battle screen on its way", "waits for the screen on its way",
       [] { ASSERT_TRUE(g::ViewMgr::ClaimOpening("UIPreBattle")); }, [] { g::ViewMgr::ReleaseOpening("UIPreBattle"); }},
      {"a pre-battle screen open", "is not opened over the open UIPreBattle",
       [&] {
         g::StagesJoins::Get().openPreBattle(stage);
         for (int i = 0; i < 30 && !g::ViewMgr::GetView<g::UIPreBattle>(); ++i) driver.Step();
         ASSERT_NE(g::ViewMgr::GetView<g::UIPreBattle>(), nullptr);
       },
       [] { g::ViewMgr::CloseView<g::UIPreBattle>(); }},
      {"the fishing screen open", "is not opened over the open FishingView",
       [&] {
         g::StageMapManager::gi()->EnterFishSpace(7);
         for (int i = 0; i < 30 && !g::ViewMgr::GetView<g::FishingView>(); ++i) driver.Step();
         ASSERT_NE(g::ViewMgr::GetView<g::FishingView>(), nullptr);
       },
       [] { g::ViewMgr::CloseView<g::FishingView>(); }},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.how);
    state.set();
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<std::string> before = ShownScreens();
    {
      engine::LogCapture log;
      EXPECT_TRUE(g::StagesJoins::Get().entranceRefused("a map's own button")) << "the maps ask the same check";
      EXPECT_TRUE(log.Contains(state.line));
    }
    for (const Entrance& entrance : Entrances(stage, random)) {
      SCOPED_TRACE(entrance.what);
      engine::LogCapture log;
      entrance.enter();
      for (int i = 0; i < 5; ++i) driver.Step();
      EXPECT_TRUE(log.Contains(state.line));
      EXPECT_EQ(ShownScreens(), before);
    }
    // The fishing node's whole way: refused before the overlay's loading when there is one.
    g::StageMapManager::gi()->EnterFishSpace(7);
    for (int i = 0; i < 30; ++i) driver.Step();
    EXPECT_EQ(ShownScreens(), before);
    state.undo();
    for (int i = 0; i < 30; ++i) driver.Step();
  }
  EXPECT_FALSE(g::ViewMgr::OpeningUnderWay());
}

// With no screen on its way and none taking the map, every entrance goes on: none is refused, and those whose
// screens this fixture can build show them.
TEST_F(StageMapHooksTest, MapEntrancesGoOnWhileNothingTakesTheMap) {
  RandomStageInfo info;
  info.set_id(1);
  info.set_is_accept(true);
  auto random = std::make_shared<g::RandomStageClientInfo>(info);
  auto stage = Record(101, g::StageState::Open);
  EXPECT_FALSE(g::StagesJoins::Get().entranceRefused("a map's own button"));
  for (const Entrance& entrance : Entrances(stage, random)) {
    SCOPED_TRACE(entrance.what);
    engine::LogCapture log;
    entrance.enter();
    for (int i = 0; i < 30 && !(entrance.opens && g::ViewMgr::GetView(entrance.opens)); ++i) driver.Step();
    EXPECT_FALSE(log.Contains("waits for the screen on its way"));
    EXPECT_FALSE(log.Contains("is not opened over the open"));
    if (entrance.opens) {
      engine::GameObject* shown = g::ViewMgr::GetShownView(entrance.opens);
      EXPECT_TRUE(shown && shown->activeInHierarchy()) << entrance.opens;
    }
    // Each entrance from a scene of its own: nothing the last one opened stays, shown or kept.
    engine::Object::DestroyImmediate(root);
    g::ViewMgr::AllClear();
    BuildRoot();
  }
}

}  // namespace
}  // namespace varel::testing
