// The shipped cave stage of chapter 1 on the client's own tables and real graphs, against the logic stand-in
// over a real login: its pre-battle screen, the start, both waves with their action-time buffs, the verified
// pages, the result with a level-up, the card, the win screen, the record push and the way back to the map.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/stage_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/skills/tests/shipped_road_fixture.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kCave = 103;

class ShippedStageRoadTest : public testing::ShippedRoadFixture {
 protected:
  void SetUp() override {
    ShippedRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    KeepScreensAcrossScenes();
    ASSERT_TRUE(ViewMgr::uiRoot);
    // Enough vitality for the cave's cost.
    if (!AccountDataService::gi()) AccountDataService::Create();
    AccountDataService::gi()->getAccountData().vitality = 60;
    // The cave is open behind the cleared first stage, its three attempts of the day untouched.
    standIn->logic.fixtures.Override(R"({"request": 59704, "keep": {"list": "stage_info", "key": "stage_id",
      "in": "stage_ids"}, "replies": [{"message": "l2c_story_stage_init", "json": {"stageInfo": [
        {"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [1, 2, 3]}},
        {"stageId": 102, "frontIds": [101], "state": "STAGE_STATE_OPEN", "combateResult": {"limit": 3}},
        {"stageId": 103, "frontIds": [101], "state": "STAGE_STATE_OPEN", "combateResult": {"limit": 3}}]}}]})");
    ChapterService::Create();
    ChapterService::gi()->InitializeData();
    ChapterService::gi()->RequestSpeStageData({kCave}, CallBack<ChapterService::StageMap>([](auto) {}));
    ASSERT_TRUE(AwaitStageRecord(kCave)) << "the cave's record came in";
    RecordPassedStages();
  }

  // The server's reward with character 2's level-up, then its push of the cave's new record.
  void AnswerTheResult() {
    AnswerTheWin(kCave,
                 {{"elements", {{{"eType", "GAME_ELE_T_COIN"}, {"nCount", 100}}}},
                  {"characterLevel", {{{"id", 2}, {"level", 11}}}}},
                 {{"win", true}, {"wave", 2}, {"stars", {101, 102}}, {"limit", 2}});
  }
};

TEST_F(ShippedStageRoadTest, TheShippedCaveFromItsPreBattleScreenThroughBothWavesBackToTheMap) {
  engine::SharedRandom().InitState(1);
  AnswerTheResult();
  PreBattleManager::gi()->OpenPrebattle(FightType::Cave, kCave, false);
  UIPreBattle* screen = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(screen, nullptr);
  auto model = screen->Model();
  ASSERT_TRUE(model);
  // What the screen shows comes from the shipped rows.
  EXPECT_EQ(model->EnterType, FightType::Cave);
  EXPECT_EQ(model->TitleTxt, "回声洞窟");
  EXPECT_EQ(model->MaxCount, 3);
  EXPECT_EQ(model->RestCount, 3);
  EXPECT_EQ(model->StarCondIDs, (std::vector<int>{101, 102, 103}));
  EXPECT_EQ(model->Stars, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(model->MainEnemyIDs, std::vector<int>{10002});
  EXPECT_EQ(model->TotalWave, 2);
  EXPECT_EQ(model->AssistantRolePos, (std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0}));
  EXPECT_EQ(model->ReconmendLevel, 8);
  EXPECT_TRUE(model->DoSweep) << "a sweep drop";
  engine::Button* start = ButtonAt(screen, "UIBottom/BtnStart");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->Press());

  const bool played = Play();
  if (!played)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(played) << "the battle ran to its verdict";
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  EXPECT_TRUE(view->model->isWin);
  EXPECT_EQ(BattleManager::gi()->Round(), 2) << "the second wave was fought";
  EXPECT_EQ(BattleManager::gi()->BattleData->CfgData.WaveATBuffType, (std::vector<int>{1, 2}));
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_FALSE(pages.empty());
  for (const auto& page : pages) {
    EXPECT_EQ(page.stageId, kCave);
    EXPECT_EQ(page.verdict, standin::LogicServer::Verdict::Accepted);
  }

  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; })) << "a result screen";
  ASSERT_FALSE(view->failShown);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].settlement(), 1);
  EXPECT_EQ(sent[0].stage_id(), kCave);
  EXPECT_TRUE(sent[0].combate_result().win());
  EXPECT_EQ(sent[0].combate_result().wave(), 2);
  const std::vector<int> stars(sent[0].combate_result().stars().begin(), sent[0].combate_result().stars().end());
  // Won, and nobody of ours fell to enemies of these levels; the clock's star depends on the pace alone.
  ASSERT_GE(stars.size(), 2u);
  EXPECT_EQ(std::vector<int>(stars.begin(), stars.begin() + 2), (std::vector<int>{101, 102}));
  EXPECT_EQ(sent[0].combate_result().phalanx_size(), 6);
  EXPECT_EQ(sent[0].combate_result().kill_monsters_size(), 0);

  EXPECT_EQ(view->lastWinModel->LevelUps, (std::vector<std::pair<int, int>>{{2, 11}}));
  const bool card = Frames([] { return ViewMgr::GetShownView("BattleRoleLevelUpView") != nullptr; });
  if (!card)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(card) << "the level-up card";
  const bool win = Frames([] { return ViewMgr::GetShownView("BattleWinView") != nullptr; });
  if (!win)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(win) << "the win screen once the card has played";
  ASSERT_TRUE(Frames([&] { return !passed.empty(); })) << "the record push";
  EXPECT_EQ(passed, std::vector<int>{kCave});
  EXPECT_TRUE(ChapterService::gi()->GetMainStageData(kCave)->IsPassed());

  auto* winView = ViewMgr::GetShownView("BattleWinView")->GetComponent<BattleWinView>();
  ASSERT_NE(winView, nullptr);
  ASSERT_TRUE(winView->btnLevelUp2Drops->Press());
  ASSERT_TRUE(LeaveTheWinScreen()) << "the win screen's leave button";
  ASSERT_TRUE(Frames([&] { return SceneTransition::sceneName() == "MainStage" && overlay->recordMap.empty(); }))
      << "back to the map";
  Frames([] { return engine::Time::timeScale() > 0; }, 500);
  EXPECT_FALSE(BattleViewModel::Paused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace varel::game
