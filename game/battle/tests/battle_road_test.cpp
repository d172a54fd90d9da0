// A story stage's battle from its start request to its report, against the logic stand-in over a real
// login: the start, the loading of the battle behind the loading screen from the real templates, both
// waves, the win, the verified pages and the report with the stars reached.
#include "game/battle/tests/battle_road_fixture.h"

#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using BattleRoadTest = testing::BattleRoadFixture;

TEST_F(BattleRoadTest, AStoryStageFromItsStartToItsVerifiedWin) {
  int started = 0;
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, CallBack<>([&] { ++started; }));
  ASSERT_TRUE(Play());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(SceneTransition::sceneName(), "Battle");
  EXPECT_TRUE(overlay->recordMap.empty()) << "the loading screen was closed";
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  EXPECT_TRUE(view->model->isWin);
  auto manager = BattleManager::gi();
  EXPECT_EQ(manager->BattleData->FightStageId, 101);
  EXPECT_EQ(manager->Round(), 2) << "the second wave was fought";
  EXPECT_EQ(manager->GetWinCondition(), (std::vector<int>{5, 6}));

  const auto infos = BattleRuntimeMgr::gi()->GetAllCombatInfos();
  const auto sent = BattleService::gi()->BuildPages(0, 101, infos);
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_EQ(pages.size(), sent.size());
  int records = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].curIdx, static_cast<int>(i + 1));
    EXPECT_EQ(pages[i].totalPage, static_cast<int>(sent.size()));
    EXPECT_EQ(pages[i].stageId, 101);
    EXPECT_EQ(pages[i].records, sent[i].round_info_size());
    EXPECT_EQ(pages[i].verdict, standin::LogicServer::Verdict::Accepted);
    records += pages[i].records;
  }
  EXPECT_EQ(records, static_cast<int>(infos.size()));
  EXPECT_EQ(records, view->actionOrder->round);
}

TEST_F(BattleRoadTest, ARefusedStartEntersNoBattle) {
  standIn->logic.fixtures.Override(R"({"request": 59707,
    "replies": [{"message": "l2c_story_start", "json": {"stageId": 101, "result": "STAGE_START_STAGE_NOT_OPEN"}}]})");
  int started = 0;
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, CallBack<>([&] { ++started; }));
  Pump([] { return false; }, 1000);
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(mgr->battle);
  EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "开始关卡 101 失败,STAGE_START_STAGE_NOT_OPEN"));
}

}  // namespace
}  // namespace varel::game
