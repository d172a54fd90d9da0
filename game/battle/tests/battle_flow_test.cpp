// Whole battles run headless over frames with the fixed-damage cast: waves, deaths, the end check, the
// clock, the stars, and the steps of a round that outlive a reset.
#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle_view/battle_view.h"
#include "game/battle_view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleFlowTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1}}}}});
    json npcs = json::array();
    for (int i = 0; i < 5; ++i) {
      npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_2000|5_" + std::to_string(300 + i)}, {"NormalAttackId", 500}});
      npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_400|5_" + std::to_string(200 + i)}, {"NormalAttackId", 500}});
    }
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", npcs}});
    FightConditionDB::Create();
    FightConditionDB::gi()->Init(json{{"FightCondition",
                                       {{{"Id", 1}, {"Type", 1}, {"Parm1", "1"}},
                                        {{"Id", 2}, {"Type", 1}, {"Parm1", "0"}},
                                        {{"Id", 3}, {"Type", 2}, {"Parm1", "90"}},
                                        {{"Id", 5}, {"Type", 101}},
                                        {{"Id", 6}, {"Type", 102}, {"Parm1", "0"}, {"Parm2", "0"}},
                                        {{"Id", 7}, {"Type", 103}, {"Parm1", "1"}}}}});
    CharacterService::Create();
    CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};

    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    auto data = std::make_shared<BattleData>(FightType::NONE, 0);
    auto npc = [](int id) { return NpcDB::gi()->GetDataById(id); };
    auto cond = [](int id) { return FightConditionDB::gi()->GetDataById(id); };
    data->CfgData.RoundEnemys = std::vector<WaveEnemies>{{npc(10001), npc(10002), npc(10003), nullptr, nullptr, nullptr},
                                                         {npc(10004), npc(10005)}};
    data->CfgData.MaxRound = 2;
    data->CfgData.WinConditions = {{cond(1)}};
    data->CfgData.FailConditions = {{cond(2)}, {cond(3)}};
    data->CfgData.StarConditions = {cond(5), cond(6), cond(7)};
    manager->Initialize(data);

    auto* holder = engine::GameObject::Create("Holder", true);
    for (const char* side : {"RoleM", "RoleE"}) {
      auto* sideObj = engine::GameObject::Create(side, true);
      sideObj->transform()->SetParent(holder->transform());
      for (int p = 1; p <= 6; ++p)
        engine::GameObject::Create("Role_" + std::to_string(p), true)->transform()->SetParent(sideObj->transform());
    }
    auto* viewObj = engine::GameObject::Create("BattleView", true);
    view = viewObj->AddComponent<BattleView>();
    view->battleHolder = holder;
    view->actionOrder = viewObj->AddComponent<ActionOrder>();
    FixedDamageSkill::Install();
    Messenger::AddEventListener(Notif::BATTLE_ISOVER, CallBack<>([this] { ++overs; }));
    Messenger::AddEventListener(Notif::BATTLE_ROUND_CHANGED, CallBack<int>([this](int w) { waves.push_back(w); }));
  }
  void TearDown() override {
    FixedDamageSkill::Uninstall();
    FixedDamageSkill::Damage = 400;
    GameTest::TearDown();
  }
  void RunUntilOver(int frames = 3000) {
    for (int i = 0; i < frames && !view->verdict; ++i) driver.Step();
  }

  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
  int overs = 0;
  std::vector<int> waves;
};

TEST_F(BattleFlowTest, TwoWavesAreFoughtToAWinWithItsStars) {
  view->StartBattle();
  EXPECT_EQ(view->timeText, "01:30") << "the smallest clock condition";
  RunUntilOver();
  ASSERT_TRUE(view->verdict.has_value());
  EXPECT_TRUE(view->model->isWin);
  EXPECT_TRUE(view->model->battleIsCompleted);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(waves, (std::vector<int>{1, 2}));
  EXPECT_EQ(manager->BattleData->EnemyDeadRoleIds.size(), 5u);
  EXPECT_TRUE(manager->BattleData->SelfDeadRoleIds.empty());
  EXPECT_EQ(manager->GetWinCondition(), (std::vector<int>{5, 6})) << "won, nobody lost, but not within a second";
  EXPECT_FALSE(*view->verdict) << "nobody to verify with here";
  auto infos = BattleRuntimeMgr::gi()->GetAllCombatInfos();
  EXPECT_EQ(static_cast<int>(infos.size()), view->actionOrder->round);
  EXPECT_LT(view->timeText, "01:30") << "the clock ran down";
}

TEST_F(BattleFlowTest, ALostBattleEndsWithoutVerification) {
  FixedDamageSkill::Damage = 5;
  auto* units = BattleUnitMgr::gi().get();
  view->StartBattle();
  for (Role* r : units->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) r->CurHp(1);
  RunUntilOver();
  ASSERT_TRUE(view->verdict.has_value());
  EXPECT_FALSE(view->model->isWin);
  EXPECT_FALSE(*view->verdict);
  EXPECT_TRUE(manager->GetWinCondition().empty()) << "stars only for a win";
}

TEST_F(BattleFlowTest, ARoundStillWaitingWhenTheBattleIsResetStops) {
  view->StartBattle();
  for (int i = 0; i < 4; ++i) driver.Step();
  auto order = view->actionOrder;
  const int round = order->round;
  manager->Reset(true);
  order->Reset();
  view->model->battleIsStart = false;
  for (int i = 0; i < 100; ++i) driver.Step();
  EXPECT_EQ(order->round, round) << "no step of the old round goes on";
  EXPECT_EQ(overs, 0);
}

}  // namespace
}  // namespace varel::game
