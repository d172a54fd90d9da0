// The registry of one battle's fighters: units made in their slots, membership and the queries.
#include "game/battle/battle_unit_mgr.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "core/logger.h"
#include "engine/object/transform.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/combined_anime.h"
#include "engine/ui/image.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/characters/character_service.h"
#include "game/characters/role_attr.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Makes fighters in the slots of a bare battle view and checks which ones the registry lists, in
// what order and under which life test. SetUp supplies enemy and player rows, a team, two enemy
// waves and the slot objects, but leaves the registry empty, so each test fills it by
// CreatePlayerTeam, CreateRoundEnemys or GenerateUnit. The first two also register what they make,
// while GenerateUnit leaves that to AddRole. Camp 1 is the friendly side and camp 0 the enemy.
// Logging is switched on for the tests that read error lines, and TearDown switches it off.
class UnitRegistryTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Logger::Enable = true;
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001}, {"Type", 1}, {"Attribute", "1_100"}},
                             {{"Id", 10002}, {"Type", 2}, {"Attribute", "1_100"}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 1}, {"Type", 1}}, {{"Id", 3}, {"Type", 1}}, {{"Id", 5}, {"Type", 1}}}}});
    RoleAttr::Create(true);
    // Ids 1, 3 and 5 have both a row and attributes. Id 9 has neither, which the failure test
    // relies on.
    for (int id : {1, 3, 5}) RoleAttr::gi()->roleAttr[id][1] = 100;
    CharacterService::Create();
    // The index in the team plus one is the slot, and 0 leaves a slot empty: fighter 3 stands in
    // slot 1 and fighter 5 in slot 3.
    CharacterService::gi()->CurTeam = std::array<int, 6>{3, 0, 5, 0, 0, 0};
    BattleManager::Create(false);
    auto data = std::make_shared<BattleData>(FightType::NONE, 0);
    auto npc = [](int id) { return NpcDB::gi()->GetDataById(id); };
    // Waves are counted from 1 and a null entry keeps its slot empty, so wave 1 puts 10001 in slot
    // 1 and 10002 in slot 3.
    data->CfgData.RoundEnemys = std::vector<WaveEnemies>{{npc(10001), nullptr, npc(10002)}, {npc(10002)}};
    BattleManager::gi()->BattleData = data;
    auto* view = engine::GameObject::Create("BattleView", true)->AddComponent<BattleView>();
    BattleView::Create(view);
    auto* holder = engine::GameObject::Create("Holder", true);
    for (const char* side : {"RoleM", "RoleE"}) {
      auto* sideObj = engine::GameObject::Create(side, true);
      sideObj->transform()->SetParent(holder->transform());
      for (int p = 1; p <= 6; ++p)
        engine::GameObject::Create("Role_" + std::to_string(p), true)->transform()->SetParent(sideObj->transform());
    }
    view->battleHolder = holder;
    mgr = engine::GameObject::Create("Units", true)->AddComponent<BattleUnitMgr>();
  }
  void TearDown() override {
    Logger::Enable = false;
    // AllFireRole is static and would otherwise carry a fighter of this test into the next one.
    BattleUnit::AllFireRole = nullptr;
    GameTest::TearDown();
  }
  std::vector<int> Ids(const BattleUnitMgr::Found& roles) {
    std::vector<int> ids;
    for (auto* r : roles) ids.push_back(r->Id);
    return ids;
  }
  BattleUnitMgr* mgr = nullptr;
};

TEST_F(UnitRegistryTest, TeamsAndWavesLeaveEmptySlotsEmpty) {
  mgr->CreatePlayerTeam();
  mgr->CreateRoundEnemys(1);
  EXPECT_EQ(Ids(mgr->GetAllRolesByCamp(1)), (std::vector<int>{3, 5}));
  EXPECT_EQ(mgr->GetRoleById(5)->PosIndex, 3);
  // The gap in the wave is kept: 10002 is the second enemy made but stands in slot 3.
  EXPECT_EQ(mgr->GetRoleById(10002)->PosIndex, 3);
  EXPECT_EQ(mgr->GetRolesByPosIndex(0, 2, true, true), nullptr);
  EXPECT_EQ(mgr->Queen(), nullptr) << "no main role in this team";
  Role* enemy = mgr->GetRoleById(10001);
  EXPECT_EQ(enemy->gameObject()->transform()->parent()->gameObject()->name(), "Role_1");
  EXPECT_TRUE(enemy->BattleUnit->autoSkillOn);
  EXPECT_FALSE(mgr->GetRoleById(3)->BattleUnit->autoSkillOn);
  // The friendly side was registered first, yet the camp asked for comes first here; within each
  // camp the order of registration stays.
  EXPECT_EQ(Ids(mgr->GetAllRole(true, 0)), (std::vector<int>{10001, 10002, 3, 5})) << "a stable partition";
  EXPECT_EQ(Ids(mgr->GetNpcRolesByType(2, true)), (std::vector<int>{10002}));
  mgr->SwitchPlayerAutoSkill(true);
  EXPECT_TRUE(mgr->GetRoleById(3)->BattleUnit->autoSkillOn);
  EXPECT_EQ(mgr->GetRoleByUid(enemy->Uid()), enemy);

  // The next wave: the old enemies leave the registry, the friendly side stays, fallen or not.
  mgr->GetRoleById(3)->CurHp(0);
  mgr->GetRoleById(3)->isDied = true;
  mgr->RemoveEnemyRoles();
  EXPECT_TRUE(mgr->GetAllRolesByCamp(0).empty());
  EXPECT_EQ(Ids(mgr->GetAllRolesByCamp(1)), (std::vector<int>{3, 5}));
  mgr->CreateRoundEnemys(2);
  EXPECT_EQ(Ids(mgr->GetAllRolesByCamp(0)), (std::vector<int>{10002}));
  // A frame passes before the children are counted, so that the wave 1 unit in this slot has had
  // its chance to go.
  driver.Step();
  auto* slot = BattleView::gi()->battleHolder->transform()->Find("RoleE/Role_1");
  EXPECT_EQ(slot->childCount(), 1) << "a slot holds the unit made last";
  // Two waves are configured, so asking for a third is reported in the log and does not throw.
  mgr->CreateRoundEnemys(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CreateRoundEnemys: no enemies for wave 3"));
}

TEST_F(UnitRegistryTest, TheUnitTemplateWiresTheCard) {
  // The arguments are id, camp and slot. The unit is made straight from the template, so the
  // references below come from its wiring and not from a team.
  BattleUnit* unit = mgr->GenerateUnit(3, 1, 2);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->hp && unit->mp && unit->bgMid && unit->bgFrame && unit->Head && unit->relationIcon);
  EXPECT_TRUE(unit->bottomTrans && unit->atkMark && unit->clickArea && unit->GrayMark && unit->effMgFull);
  EXPECT_EQ(unit->buffIcons.size(), 4u);
  for (auto& icon : unit->buffIcons) EXPECT_TRUE(icon);
  ASSERT_TRUE(unit->combinedAnime);
  EXPECT_EQ(unit->combinedAnime->role.get(), unit->role.get()) << "a friendly card sets up its gathering";
  EXPECT_FLOAT_EQ(unit->mp->fillAmount(), 0.0f);
}

TEST_F(UnitRegistryTest, MembershipChanges) {
  mgr->CreatePlayerTeam();
  Role* three = mgr->GetRoleById(3);
  mgr->AddRole(three);
  EXPECT_EQ(mgr->Roles.size(), 2u) << "registered once";
  mgr->RemoveRoleByUid(12345);
  EXPECT_EQ(mgr->Roles.size(), 2u);
  // The list is held by reference across the next calls, so the later size checks read the same
  // object and not a fresh query.
  auto& live = mgr->GetAllRolesCanBeSelected();
  BattleUnit* extra = mgr->GenerateUnit(1, 1, 6);
  EXPECT_EQ(live.size(), 2u) << "made, not registered";
  mgr->AddRole(extra->role);
  EXPECT_EQ(live.size(), 3u) << "the live list shows it";
  EXPECT_EQ(mgr->Queen(), extra->role.get());
  mgr->RemoveRoleByUid(three->Uid());
  // Fighter 1 joined last, so with 3 taken out the order is 5 and then 1.
  EXPECT_EQ(Ids(mgr->GetAllAliveRole(true)), (std::vector<int>{5, 1}));
  // Fighter 3 has already left the registry, so the reset has to clear this reference by itself
  // and not through the list of roles.
  BattleUnit::AllFireRole = three;
  mgr->ResetRoles();
  EXPECT_TRUE(mgr->Roles.empty());
  EXPECT_EQ(BattleUnit::AllFireRole.get(), nullptr);
}

TEST_F(UnitRegistryTest, TheTwoLifeTestsDifferUntilTheDeathSequenceStarts) {
  mgr->CreatePlayerTeam();
  Role* five = mgr->GetRoleById(5);
  // Health is zero but isDied is still false. Queries that go by health now count fighter 5 as
  // fallen, and those that go by isDied count it as alive.
  five->CurHp(0);
  EXPECT_EQ(Ids(mgr->GetAllAliveRole(true)), (std::vector<int>{3}));
  EXPECT_EQ(Ids(mgr->GetAllAliveRole(false)), (std::vector<int>{3, 5}));
  // This query looks for a fallen fighter by isDied, so it finds nobody in slot 3 until the flag
  // is set below.
  EXPECT_EQ(mgr->GetRolesByPosIndex(1, 3, false, false), nullptr);
  EXPECT_EQ(Ids(mgr->GetRoleByCamp(1, true)), (std::vector<int>{5}));
  EXPECT_EQ(Ids(mgr->GetAllRole(false, 1)), (std::vector<int>{3}));
  five->isDied = true;
  EXPECT_EQ(mgr->GetRolesByPosIndex(1, 3, false, false), five);
  // The overloads that take a list search that list alone: fighter 3 is registered and alive but
  // is not found in it.
  BattleUnitMgr::Found only{five};
  EXPECT_EQ(mgr->GetRoleById(&only, 3), nullptr);
  EXPECT_EQ(Ids(mgr->GetAliveRolesByCamp(&only, 1, false)), (std::vector<int>{}));
}

TEST_F(UnitRegistryTest, AUnitThatFailsIsReportedAndPassedOn) {
  // The error is logged with camp, id and slot and then thrown on, so a direct caller has to
  // handle it.
  EXPECT_THROW(mgr->GenerateUnit(10999, 0, 2), std::runtime_error);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GenerateRole Error: Camp:ENEMY Id:10999 Pos:2"));
  EXPECT_TRUE(mgr->Roles.empty());
  // Fighter 3 is valid here; the failure comes from the slot, since a side has Role_1 to Role_6.
  EXPECT_THROW(mgr->GenerateUnit(3, 1, 7), std::runtime_error) << "no such slot";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GenerateRole Error: Camp:FRIENDLY Id:3 Pos:7"));
  // Making a whole side, a fighter without rows is left out and the others come in.
  CharacterService::gi()->CurTeam = std::array<int, 6>{3, 9, 5, 0, 0, 0};
  // Id 9 in slot 2 fails as above, but the team call catches it and goes on, and fighter 5 keeps
  // slot 3.
  mgr->CreatePlayerTeam();
  EXPECT_EQ(Ids(mgr->GetAllRolesByCamp(1)), (std::vector<int>{3, 5}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GenerateRole Error: Camp:FRIENDLY Id:9 Pos:2"));
}

}  // namespace
}  // namespace varel::game
