// The main map from its first chapter into the second, against the logic stand-in over a real login: the
// chapter set's records on the map, a fight node's pre-battle screen, the won battle and the server's record
// push, the passed node with its line and the chapter's end node, the new chapter's introduction and its map.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/start/stage_map_hooks.h"
#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/notices/tests/screen_support.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/stage_data.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "game/stages/stages_joins.h"
#include "ui/popup/popup_message_manager.h"
#include "engine/render/sprite.h"
#include "engine/templates/template.h"
#include "ui/widgets/ui_line.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kLastOfOne = 103;

class MainMapRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    // Chapter 1: story stage 101 passed, then the fight 103 that ends the chapter; chapter 2 opens behind it.
    ReplaceTable<StageDataDB>(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 1}, {"Round", 2},
          {"NpcSet", "1|2"}, {"WinCondition", "1"}, {"FailCondition", "2|3"}, {"StarCondition", "5|6|7"}},
         {{"Id", kLastOfOne}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"Type", 0}, {"Round", 2},
          {"FrontId", "1_101"}, {"NpcSet", "1|2"}, {"WinCondition", "1"}, {"FailCondition", "2|3"},
          {"StarCondition", "5|6|7"}, {"AssistRole", "1_20001|2_20002|3_20003|4_20004|5_20005"}},
         {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 0}, {"FrontId", "1_103"}}}}});
    ReplaceTable<ChapterInfoDB>(json{{"ChapterInfo",
        {{{"Id", 1}, {"FirstStageId", "101"}, {"LastStageId", "103"}, {"MapType", 0}},
         {{"Id", 2}, {"FirstStageId", "201"}, {"LastStageId", "201"}, {"MapType", 0}}}}});
    // The login's chapter set asks for stage 101 only; the map's chapter loads bring the rest.
    standIn->logic.fixtures.Override(R"({"request": 59704, "replies": [{"message": "l2c_story_stage_init", "json":
      {"stageInfo": [{"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true}}]}}]})");
    standIn->logic.fixtures.Override(R"({"request": 59701, "when": {"chapterId": 1}, "replies": [
      {"message": "l2c_story_init", "json": {"stageInfo": [
        {"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true}},
        {"stageId": 103, "frontIds": [101], "state": "STAGE_STATE_OPEN"}]}}]})");
    standIn->logic.fixtures.Override(R"({"request": 59701, "when": {"chapterId": 2}, "replies": [
      {"message": "l2c_story_init", "json": {"stageInfo": [
        {"stageId": 201, "frontIds": [103], "state": "STAGE_STATE_OPEN"}]}}]})");
    // The won fight's answer, then the server's push of its new record.
    standIn->logic.fixtures.Override(
        json{{"request", 59709},
             {"when", {{"stageId", kLastOfOne}}},
             {"replies",
              {{{"message", "l2c_story_reward"},
                {"json", {{"elements", {{{"eType", "GAME_ELE_T_COIN"}, {"nCount", 70}}}}}}},
               {{"message", "l2c_story_upd"},
                {"push", true},
                {"json",
                 {{"stageId", kLastOfOne},
                  {"frontIds", {101}},
                  {"state", "STAGE_STATE_FINISH"},
                  {"combateResult", {{"win", true}, {"wave", 2}, {"stars", {5, 6}}}}}}}}}}
            .dump());

    // The home scene from the assets, whose holders the screens go under once the battle is left.
    engine::templates::SetAssetsRoot(std::string(VAREL_SOURCE_DIR) + "/assets");
    engine::templates::InstallSceneFiles();
    // The screens' root and the map's managers stay through the switches to the battle scene and back.
    KeepScreensAcrossScenes();
    ASSERT_TRUE(ViewMgr::uiRoot);
    engine::DontDestroyOnLoad(StageMapManager::Create(true)->gameObject());
    joins.Keep(StagesJoins::Get());
    WireStageMapHooks();
    joins.Replace(StagesJoins::Get().battleResourceKey,
                  nullptr);  // the battle files are all here: nothing to check
    ChapterService::Create();
    ChapterService::gi()->InitializeData();
    const bool loaded = Pump([] { return ChapterService::gi()->GetMainStageData(101) != nullptr; });
    if (!loaded)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(loaded) << "the chapter set came in";
    // The battle's constants and the chapters the map leads through.
    ReplaceTable<ConstantDB>(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}},
                                  {{"Id", "MaxChapterNum"}, {"Value", 3}}}}});
  }
  void TearDown() override {
    engine::templates::SetAssetsRoot("");
    PopupMessageManager::needShows.clear();
    BattleRoadFixture::TearDown();
  }

  static ui::StageMapView* Map() {
    auto* map = ViewMgr::GetShownView("StageMapView");
    return map ? map->GetComponent<ui::StageMapView>() : nullptr;
  }
  static ui::StageMapNodeView* Node(ui::StageMapView* map, int key) {
    auto it = map->showingNodes.find(key);
    return it == map->showingNodes.end() ? nullptr : it->second.get();
  }
  static size_t LinePoints(ui::StageMapView* map) {
    auto* line = map->uiLine.get();
    return line && line->Points() ? line->Points()->size() : 0;
  }
  // The map of `chapter`, its nodes in, their drop-in played.
  ui::StageMapView* MapOf(int chapter) {
    const bool shown = Frames([&] {
      auto* map = Map();
      return map && map->baseModel && map->baseModel->ChapterIndex == chapter && !map->showingNodes.empty() &&
             overlay->recordMap.empty();
    });
    if (!shown)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    if (!shown) return nullptr;
    Frames([] { return false; }, 300);
    return Map();
  }
};

TEST_F(MainMapRoadTest, AFightNodeWonOpensTheChaptersEndWhoseIntroductionLeadsIntoChapterTwo) {
  StageMapManager::gi()->EnterMainStage(true);
  ui::StageMapView* map = MapOf(1);
  ASSERT_NE(map, nullptr) << "chapter 1's map";
  EXPECT_EQ(KeysOf(map->showingNodes), (std::vector<int>{101, kLastOfOne})) << "no end node before the last stage";
  ui::StageMapNodeView* fight = Node(map, kLastOfOne);
  ASSERT_NE(fight, nullptr);
  EXPECT_FALSE(fight->passTrans->activeSelf());
  EXPECT_EQ(LinePoints(map), 2u) << "the open fight to the story stage";

  ASSERT_TRUE(fight->btnEnter.get());
  fight->btnEnter->onClick.Invoke();
  ASSERT_TRUE(Frames([] { return ViewMgr::GetShownView("UIPreBattle") != nullptr; })) << "its pre-battle screen";
  auto* screen = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->Model());
  EXPECT_EQ(screen->Model()->StageID, kLastOfOne);
  engine::Transform* start = screen->transform()->Find("UIBottom/BtnStart");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Play()) << "the battle ran to its verdict";
  ASSERT_TRUE(*View()->verdict);
  ASSERT_TRUE(Frames([&] { return ViewMgr::GetShownView("BattleWinView") != nullptr; })) << "the win screen";
  ASSERT_TRUE(Frames([] { return ChapterService::gi()->GetMainStageData(kLastOfOne)->IsPassed(); }))
      << "the record push";
  ASSERT_TRUE(Frames([&] { return LeaveTheWinScreen(); })) << "the win screen's leave button";

  // Back on chapter 1: the fight passed, its line to the story stage drawn, the end node standing.
  map = MapOf(1);
  ASSERT_NE(map, nullptr) << "back on chapter 1's map";
  EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
  EXPECT_EQ(KeysOf(map->showingNodes), (std::vector<int>{-1, 101, kLastOfOne}));
  fight = Node(map, kLastOfOne);
  ASSERT_NE(fight, nullptr);
  EXPECT_TRUE(fight->passTrans->activeSelf()) << "the passed look";
  EXPECT_EQ(LinePoints(map), 4u) << "the fight to the story stage, the end node to the fight";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  // The end node: chapter 2 is entered for the first time, so its introduction plays at 1.3 first.
  ui::StageMapNodeView* end = Node(map, -1);
  ASSERT_NE(end, nullptr);
  end->btnEnter->onClick.Invoke();
  const bool intro = Frames([] { return TimerManager::gi()->TimeScale() > 1.2f; }, 2000);
  if (!intro)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  if (!intro) ADD_FAILURE() << "tip: " << TakeLastTip();
  ASSERT_TRUE(intro) << "the introduction";
  EXPECT_FLOAT_EQ(TimerManager::gi()->TimeScale(), 1.3f);
  EXPECT_EQ(Map()->baseModel->ChapterIndex, 1) << "chapter 1 stays until the introduction has played";
  map = MapOf(2);
  ASSERT_NE(map, nullptr) << "chapter 2's map";
  EXPECT_EQ(KeysOf(map->showingNodes), (std::vector<int>{0, 201})) << "its start node and first stage";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(ChapterService::gi()->MaxNormalChapter(), 2);
}

}  // namespace
}  // namespace varel::game
