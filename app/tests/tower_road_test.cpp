// Both towers from their screen to a battle and back, against the logic stand-in over a real login: a level
// from the ladder, the pre-battle screen, the start, the fight, the verified pages, the result (with the
// fighters' health for the multi tower), the server's news and the way back to the tower screen.
#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle_view/pre_battle_manager.h"
#include "game/battle_view/pre_battle_screen.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/notices/tests/screen_support.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_widgets.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class TowerRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Character 2's first two levels.
    SingleStageDB::Create();
    SingleStageDB::gi()->Init(json{{"SingleStage",
                                    {{{"Id", 1001}, {"RoleId", 2}, {"StageNum", 1}, {"LimitRoleId", "2"}},
                                     {{"Id", 1002}, {"RoleId", 2}, {"StageNum", 2}}}}});
    // gi() is dereferenced unchecked, so the base set-up must already have created a constants
    // table. It is reset first, and these tests then read the rows given below.
    ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}},
                                  {{"Id", "SingleStageRoleChooseNum"}, {"Value", 3}},
                                  {{"Id", "SingleStageBuffAttribute"}, {"ValueStr", "1_0.0001"}},
                                  {{"Id", "SingleStageBuffId"}, {"Value", 905}}}}});
    // Character 2 goes straight into the service's map, with no server message. He is the role
    // whose ladder is opened, not one of the fighters.
    auto two = std::make_shared<CharacterInfo>();
    two->Id(2);
    two->Ralation(CharacterRelation::Bosom);
    CharacterService::gi()->characterDatas.Set(2, two);
    testing::MakeScreenRoot();
    ASSERT_TRUE(ViewMgr::uiRoot);
    // The battle and the way home change the scene, which destroys objects not marked like this.
    // The UI root and both managers have to outlive it, or there would be no tower screen to come
    // back to.
    engine::DontDestroyOnLoad(ViewMgr::uiRoot->gameObject());
    engine::DontDestroyOnLoad(PreBattleManager::Create(true)->gameObject());
    engine::DontDestroyOnLoad(IndividualTowerManager::Create(true)->gameObject());
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    IndividualTowerService::Create();
    MultiTowerService::Create();
    // Character 2 stands on his first level, the two-wave stage, chosen this week; the result pays and the
    // server then pushes his next level.
    standIn->logic.fixtures.Override(R"({"request": 59101, "replies": [{"message": "l2c_single_combat_init",
      "json": {"roleInfo": [{"roleId": 2, "isChoose": true, "stageInfo": {"role": 2, "stageIdx": 1,
        "stageId": 1001, "cfgRound": 2, "cfgNpcset": "1|2", "cfgWinCondition": "1", "cfgFailCondition": "2|3"}}],
        "remainSecs": 3600}}]})");
    // One request draws two messages: the answer with the reward, then a push. The push names the
    // finished stage 1001, but its stageInfo already describes level 2 with stage 1002, and that
    // is what moves the ladder on.
    standIn->logic.fixtures.Override(R"({"request": 59107, "replies": [
      {"message": "l2c_single_combat_result", "json": {"stageId": 1001, "reward": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}},
      {"message": "l2c_single_stage_upd", "push": true, "json": {"stageId": 1001, "isFinish": true,
        "stageInfo": {"role": 2, "stageIdx": 2, "stageId": 1002, "cfgRound": 2, "cfgNpcset": "1|2"}}}]})");
  }
  // needShows is static, so a popup queued by one test would still be waiting in the next.
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    BattleRoadFixture::TearDown();
  }
  // Gives null both when the view is not shown and when it lacks the component, so it can be
  // polled while the screen is still loading.
  static ui::IndividualTowerView* Tower() {
    auto* shown = ViewMgr::GetShownView("IndividualTowerView");
    return shown ? shown->GetComponent<ui::IndividualTowerView>() : nullptr;
  }
  // The condition is tested before each step and once more at the end, so one that already holds
  // costs no frame. The default limit is 20000 steps of 0.01 s, or 200 s of game time; the short
  // sleep leaves real time for network replies to arrive between frames.
  bool Frames(const std::function<bool()>& done, int count = 20000) {
    for (int i = 0; i < count && !done(); ++i) {
      driver.StepDelta(0.01f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
};

TEST_F(TowerRoadTest, ALevelFromTheLadderToItsWonBattleAndBackToTheNextLevel) {
  auto towers = IndividualTowerService::gi();
  towers->InitializeData();
  MultiTowerService::gi()->InitializeData();
  // The screen does not open within this call: it waits for the data of both towers, which is why
  // both services are initialised above even though only one ladder is used.
  IndividualTowerManager::gi()->OpenIndividualView(false, {});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; })) << "both towers' data, then the screen";
  ui::IndividualTowerView* screen = Tower();
  screen->SwitchToLevels(2);
  ui::TowerLevelView* first = screen->levelItems[0].get();
  ASSERT_EQ(first->model->StageID, 1001);
  first->OnClick();
  // The tips mask is not up in every case, so it is pressed only when active. No frame is stepped
  // before the next lookup, so the pre-battle screen must open within these calls.
  if (screen->btnTipsMask && screen->btnTipsMask->gameObject()->activeInHierarchy()) screen->btnTipsMask->Press();
  auto* pre = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(pre, nullptr) << "the level goes to the pre-battle screen";
  // The lineup the screen drew holds character 2, who has no battle rows here: the headless five fight.
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
  engine::Transform* start = pre->transform()->Find("UIBottom/BtnStart");
  ASSERT_NE(start, nullptr);
  // Press() must return true, so a button that does not take the press fails here rather than
  // later as a battle that never starts.
  ASSERT_TRUE(start->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Play()) << "the battle ran to its verdict";
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  // The verdict is dereferenced without a check; Play() having returned true is what shows that
  // there is one.
  EXPECT_TRUE(*view->verdict);
  EXPECT_TRUE(view->model->isWin);
  // Asserted first because the loop below would also pass with no pages at all.
  ASSERT_FALSE(standIn->logic.VerifyPages().empty());
  for (const auto& page : standIn->logic.VerifyPages()) {
    EXPECT_EQ(page.stageId, 1001);
    EXPECT_EQ(page.verdict, standin::LogicServer::Verdict::Accepted);
  }
  // Waiting for either screen ends the wait at once on a lost battle; the next line then tells
  // which one came.
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; })) << "a result screen";
  EXPECT_FALSE(view->failShown);
  const auto sent = Sent<c2l_single_combat_result>(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].stage_id(), 1001);
  EXPECT_TRUE(sent[0].result());
  // Find() gives null for a missing role, hence the double lookup. The wait comes before the
  // result is closed, so the ladder shown afterwards already has stage 1002.
  ASSERT_TRUE(Frames([&] { return towers->RoleInfos.Find(2) && towers->RoleInfos.Find(2)->CurLevel->StageID == 1002; })) << "the next level's push";

  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  ASSERT_TRUE(Frames([&] { return SceneTransition::sceneName() == "MainStage" && Tower() != nullptr; }))
      << "back on the tower screen";
  // Fetched anew, since the earlier pointer belongs to the screen from before the battle.
  screen = Tower();
  EXPECT_EQ(screen->Model()->CurRoleID, 2) << "on the ladder of the character who fought";
  EXPECT_EQ(screen->levelItems[1]->model->StageID, 1002);
  // The push is marked finished for stage 1001, yet level 2 must be Open: its own stageInfo
  // carries no finish flag.
  EXPECT_EQ(screen->levelItems[1]->model->State, TowerLevelState::Open);
}

// The multi-character tower's current stage from its ladder: the run's living roles enter with the health the
// tower keeps, the stage is won and reported with every fighter's state, and the result leaves for home.
TEST_F(TowerRoadTest, TheMultiTowersStageFromItsLadderToItsWonBattleAndBack) {
  // Replaces the multi tower's init reply before anything asks for it. Role 20001 has half health
  // and the other four are full, so health carried into the battle can be told from a refill.
  standIn->logic.fixtures.Override(R"({"request": 53400, "replies": [{"message": "l2c_multi_tower_init", "json": {
      "maxStageIdx": 0, "stageInfo": {"stageId": 1, "cfgRound": 2, "cfgNpcset": "1|2", "cfgWinCondition": "1",
      "cfgFailCondition": "2|3"}, "remainSecs": 3600, "roleInfo": [{"roleId": 20001, "isAlive": true, "hp": 0.5},
      {"roleId": 20002, "isAlive": true, "hp": 1}, {"roleId": 20003, "isAlive": true, "hp": 1},
      {"roleId": 20004, "isAlive": true, "hp": 1}, {"roleId": 20005, "isAlive": true, "hp": 1}]}}]})");
  DeepDreamStageDataDB::Create();
  DeepDreamStageDataDB::gi()->Init(json{{"DeepDreamStageData", {{{"Id", 1}}, {{"Id", 2}}}}});
  auto multi = MultiTowerService::gi();
  IndividualTowerService::gi()->InitializeData();
  multi->InitializeData();
  IndividualTowerManager::gi()->OpenMultiTowerDirectly({});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; }));
  ui::IndividualTowerView* screen = Tower();
  ui::TowerLevelView* current = nullptr;
  // Matched by identity: the item's model must be the very object the service holds as its current
  // level, so no position on the ladder is assumed. Items can be null and are skipped.
  for (auto& item : screen->topLevelItems)
    if (item && item->model == multi->CurLevelInfo) current = item.get();
  ASSERT_NE(current, nullptr) << "the ladder shows the current stage";
  current->btnNor->Press();
  auto* pre = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(pre, nullptr);
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
  EXPECT_EQ(CharacterService::gi()->MultiTowerTeam(), (std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0}))
      << "the run's living roles fight";
  ASSERT_TRUE(pre->transform()->Find("UIBottom/BtnStart")->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Play());
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; }));
  EXPECT_FALSE(view->failShown);
  const auto starts = Sent<c2l_multi_tower_start>(LOGIC_MSG_C2L_MULTI_TOWER_START);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].stage_id(), 1);
  const auto results = Sent<c2l_multi_tower_result>(LOGIC_MSG_C2L_MULTI_TOWER_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].result());
  ASSERT_EQ(results[0].role_info_size(), 5) << "every fighter's state";
  // Health is reported as a fraction. All five must survive with more than 0 and at most 1; for
  // 20001 the bound is 0.5, so a value of 1 would show that the entry health was ignored.
  for (const auto& role : results[0].role_info()) {
    EXPECT_GT(role.hp(), 0);
    EXPECT_LE(role.hp(), 1);
    if (role.role_id() == 20001) {
      EXPECT_LE(role.hp(), 0.5f) << "entered with half its health";
    }
  }

  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  // Only the home scene is awaited here; unlike the first test, no tower screen is expected back.
  EXPECT_TRUE(Frames([&] { return SceneTransition::sceneName() == "MainStage"; })) << "back to the home scene";
}

}  // namespace
}  // namespace varel::game
