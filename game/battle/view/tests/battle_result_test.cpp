// A headless battle's end against the logic stand-in: the fight type's result request carries the battle as
// it ended, and its answer decides the screen (drops and stars on the win screen, or the fail screen).
#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/tables/daily_stage_tables.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "game/characters/characters_joins.h"
#include "game/stages/daily_mission_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/battle/tests/standin_battle.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleResultTest : public headless::LoggedInBattleTest {
 protected:
  void SetUp() override {
    LoggedInBattleTest::SetUp();
    ResourceManager::Create(true);
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
  }
  // Every cast a fixed-damage one while the test runs.
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;
  void TearDown() override {
    fixedCasts_.reset();
    FixedDamageSkill::Damage = 400;
    LoggedInBattleTest::TearDown();
  }
  void Enter(FightType type, int stage) {
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    auto data = headless::TwoWaveStage(type, stage);
    manager->Initialize(data);
    view = headless::HeadlessView();
  }
  // The battle at its pace, then the network's answers until a result screen was chosen.
  bool Fight(bool lose = false) {
    view->StartBattle();
    if (lose)
      for (Role* r : BattleUnitMgr::gi()->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) r->CurHp(1);
    return RunBattle(*view, [this] { return Decided(); });
  }
  bool Decided() const { return view->lastWinModel || view->failShown; }

  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
};

TEST_F(BattleResultTest, AWonStoryStageReportsItsBattleAndShowsTheRewardWithItsStars) {
  // A reward of every kind the win screen shows, and a level-up.
  standIn->logic.fixtures.Override(R"({"request": 59709, "when": {"stageId": 101}, "replies": [
      {"message": "l2c_story_reward", "json": {"elements": [{"eType": "GAME_ELE_T_COIN", "nCount": 100},
       {"eType": "GAME_ELE_T_PROTAGONIST_EXP", "nCount": 30}, {"eType": "GAME_ELE_T_ITEM", "nID": 102001, "nCount": 1}],
       "characterLevel": [{"id": 1, "level": 13}]}}]})");
  Enter(FightType::Story, 101);
  ASSERT_TRUE(Fight());
  ASSERT_TRUE(view->lastWinModel) << "win screen";
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  const auto& r = sent[0];
  EXPECT_EQ(r.settlement(), 1);
  EXPECT_EQ(r.stage_id(), 101);
  EXPECT_TRUE(r.combate_result().win());
  EXPECT_EQ(r.combate_result().wave(), 2);
  EXPECT_EQ(std::vector<int>(r.combate_result().stars().begin(), r.combate_result().stars().end()),
            (std::vector<int>{5, 6}));
  EXPECT_EQ(r.combate_result().phalanx_size(), 6);
  EXPECT_EQ(r.combate_result().kill_monsters_size(), 0);
  EXPECT_FALSE(r.has_random_info());
  const auto& win = *view->lastWinModel;
  EXPECT_TRUE(win.ShowStars);
  ASSERT_TRUE(win.StarIds);
  EXPECT_EQ(win.StarIds->size(), 2u);
  ASSERT_EQ(win.NpcDrops.size(), 1u);
  EXPECT_EQ(win.NpcDrops[0].first, 0);
  // The answer's coins, experience and item, and the main character at 13.
  ASSERT_EQ(win.Drops().size(), 3u);
  EXPECT_EQ(win.Drops()[0]->ncount(), 100);
  EXPECT_EQ(win.LevelUps, (std::vector<std::pair<int, int>>{{1, 13}}));
}

TEST_F(BattleResultTest, ALostStageIsReportedAsLostAndShowsTheFailScreen) {
  FixedDamageSkill::Damage = 5;
  Enter(FightType::Story, 101);
  ASSERT_TRUE(Fight(true));
  EXPECT_TRUE(view->failShown);
  EXPECT_FALSE(view->lastWinModel);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].combate_result().win());
  EXPECT_EQ(sent[0].combate_result().stars_size(), 0);
}

// The log refused: the stage is still reported won, but the fail screen shows.
TEST_F(BattleResultTest, ARefusedLogReportsTheWinButShowsTheFailScreen) {
  standIn->logic.fixtures.Override(R"({"request": 53200,
    "replies": [{"message": "l2c_combat_verify", "json": {"result": false}}]})");
  Enter(FightType::Cave, 101);
  ASSERT_TRUE(Fight());
  EXPECT_TRUE(view->failShown);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].combate_result().win());
}

TEST_F(BattleResultTest, ARandomStageSendsItsRecordAndShowsNoStars) {
  // The offer is this test's own: the server's answer for it is scripted.
  standIn->logic.fixtures.Override(R"({"request": 59709, "when": {"stageId": 101},
    "replies": [{"message": "l2c_story_reward", "json": {}}]})");
  Enter(FightType::Random, 101);
  BattleMgr::Create(false);
  BattleMgr::gi()->randomStageIndex = std::make_shared<RandomStageIndex>();
  BattleMgr::gi()->randomStageIndex->set_stage_id(101);
  BattleMgr::gi()->randomStageIndex->set_create_time(77);
  ASSERT_TRUE(Fight());
  ASSERT_TRUE(view->lastWinModel);
  EXPECT_FALSE(view->lastWinModel->ShowStars);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].random_info().create_time(), 77);
}

// An error answer to a feature's result is the fail screen, not an empty reward.
struct ErrorCase {
  FightType type;
  int request;
};
class BattleResultErrorTest : public BattleResultTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BattleResultErrorTest, AnErrorAnswerShowsTheFailScreen) {
  varel::testing::JoinReplacements replaced;
  standIn->logic.fixtures.Override(json{{"request", GetParam().request}, {"error", true}}.dump());
  DailyMissionService::Create();
  replaced.Replace(CharactersJoins::Get().MultiTowerAlive, [](int) { return true; });
  Enter(GetParam().type, 101);
  ASSERT_TRUE(Fight());
  replaced.Replace(CharactersJoins::Get().MultiTowerAlive, nullptr);
  EXPECT_TRUE(view->failShown);
  EXPECT_FALSE(view->lastWinModel);
  bool sent = false;
  for (const auto& frame : standIn->logic.Received()) sent = sent || frame.envelope.id == GetParam().request;
  EXPECT_TRUE(sent);
}

INSTANTIATE_TEST_SUITE_P(Features, BattleResultErrorTest,
                         ::testing::Values(ErrorCase{FightType::Daily, 59406}, ErrorCase{FightType::Individual, 59107},
                                           ErrorCase{FightType::MultiTower, 54304},
                                           ErrorCase{FightType::ActivityCave, 54204}));

TEST_F(BattleResultTest, TheMultiTowerSendsEveryRoleWithItsHealthShare) {
  varel::testing::JoinReplacements replaced;
  // The account's run stands on stage 101, so that the server answers its result.
  ASSERT_TRUE(standIn->accounts.SetPlayer("kim", R"({"multiTower": {"stageInfo": {"stageId": 101}}})"));
  c2l_multi_tower_start start;  // as the pre-battle screen starts it
  start.set_stage_id(101);
  const auto started = Ask<l2c_multi_tower_start>(LOGIC_MSG_C2L_MULTI_TOWER_START, start, LOGIC_MSG_L2C_MULTI_TOWER_START);
  ASSERT_TRUE(started && started->result()) << "the fight under way";
  replaced.Replace(CharactersJoins::Get().MultiTowerAlive, [](int) { return true; });
  Enter(FightType::MultiTower, 101);
  ASSERT_TRUE(Fight());
  ASSERT_TRUE(view->lastWinModel);
  EXPECT_FALSE(view->lastWinModel->ShowStars);
  const auto sent = Sent<c2l_multi_tower_result>(LOGIC_MSG_C2L_MULTI_TOWER_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].result());
  ASSERT_EQ(sent[0].role_info_size(), 5);
  for (const auto& role : sent[0].role_info()) {
    EXPECT_GE(role.hp(), 0.0f);
    EXPECT_LE(role.hp(), 1.0f);
    EXPECT_EQ(role.is_alive(), role.hp() > 0);
  }
  // The service keeps what the tower answered about its roles.
  EXPECT_EQ(MultiTowerService::gi()->RoleInfoDict.size(), 5u);
}

TEST_F(BattleResultTest, ADailyStageWithKillDropsSendsTheDeadEnemies) {
  // The stage's own drop, then one for each enemy killed, under its id.
  std::string drops = R"({"reward": [{"eType": "GAME_ELE_T_COIN", "nCount": 100}]})";
  for (int npc = 10001; npc <= 10005; ++npc)
    drops += R"(, {"id": )" + std::to_string(npc) + R"(, "reward": [{"eType": "GAME_ELE_T_ITEM", "nID": )" +
             std::to_string(npc) + R"(, "nCount": 1}]})";
  standIn->logic.fixtures.Override(R"({"request": 59406, "when": {"dailyId": 101}, "replies": [
      {"message": "l2c_daily_result", "json": {"npcElement": [)" + drops + "]}}]}");
  DailyStageDB::Create();
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 101}, {"Type", 1}, {"IsRelatedDrop", 1}}}}});
  DailyMissionService::Create();
  Enter(FightType::Daily, 101);
  ASSERT_TRUE(Fight());
  ASSERT_TRUE(view->lastWinModel);
  const auto sent = Sent<c2l_daily_result>(LOGIC_MSG_C2L_DAILY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].daily_id(), 101);
  std::vector<int> killed(sent[0].killnpcid().begin(), sent[0].killnpcid().end());
  std::sort(killed.begin(), killed.end());
  EXPECT_EQ(killed, (std::vector<int>{10001, 10002, 10003, 10004, 10005}));
  // The stage's own drop and one per enemy, each under who dropped it.
  EXPECT_EQ(view->lastWinModel->NpcDrops.size(), 6u);
}

}  // namespace
}  // namespace varel::game
