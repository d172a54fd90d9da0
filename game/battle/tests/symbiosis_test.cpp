// Symbiotic groups: a fallen member's count-down, its rebirth in its free place with the group's buff,
// and the cancellation once nobody of the group is down.
#include "game/battle/battle_symbiosis_mgr.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "engine/object/transform.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Drives the symbiosis manager by hand through round starts and ends, over a small battle of three
// enemy fighters who share buff 900. SetUp builds what a rebirth touches: the tables, the battle
// manager, a view with an action order, the slots and the unit registry, and then enters the
// fighters into the group. A round start opens or cancels the group's count-down, and a round end
// lowers it and carries out the rebirth at zero. The tests call the two in that order and look at
// both the manager's tables and the registry.
class SymbiosisTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Attribute", "1_100"}}, {{"Id", 10002}, {"Attribute", "1_100"}}}}});
    BuffDB::Create();
    // Parm1 becomes the length of the group's count-down, here 2 round ends.
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 900}, {"Parm1", "2"}}}}});
    auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->BattleData = std::make_shared<BattleData>(FightType::NONE, 0);
    auto* view = engine::GameObject::Create("BattleView", true)->AddComponent<BattleView>();
    BattleView::Create(view);
    view->actionOrder = view->gameObject()->AddComponent<ActionOrder>();
    manager->View = view;
    auto* holder = engine::GameObject::Create("Holder", true);
    // Units are placed under these named objects, one parent for each side with Role_1 to Role_6
    // below it, so the names have to match.
    for (const char* side : {"RoleM", "RoleE"}) {
      auto* sideObj = engine::GameObject::Create(side, true);
      sideObj->transform()->SetParent(holder->transform());
      for (int p = 1; p <= 6; ++p)
        engine::GameObject::Create("Role_" + std::to_string(p), true)->transform()->SetParent(sideObj->transform());
    }
    view->battleHolder = holder;
    units = engine::GameObject::Create("Units", true)->AddComponent<BattleUnitMgr>();
    BattleUnitMgr::Create(units);
    BattleSymbiosisMgr::Create();
    symbiosis = BattleSymbiosisMgr::gi().get();
    symbiosis->Init();
    auto buff = BuffDB::gi()->GetDataById(900);
    for (int p = 1; p <= 3; ++p) {
      // The middle fighter has its own id, so the first test can tell that place 2 got back the
      // same kind of fighter and not a neighbour's.
      Role* r = units->GenerateUnit(p == 2 ? 10002 : 10001, 0, p)->role.get();
      units->AddRole(r);
      symbiosis->Add2Symbiosis(buff, r);
      group.push_back(r);
    }
    // The first fighter joins a second time on purpose; the group must still count three members.
    symbiosis->Add2Symbiosis(buff, group[0]);
  }
  // A member falls and its death sequence starts.
  static void Fall(Role* r) {
    // Zero health alone means down but still holding the place; isDied is what frees the place for
    // a rebirth. The second test sets the two apart.
    r->CurHp(0);
    r->isDied = true;
  }

  BattleUnitMgr* units = nullptr;
  BattleSymbiosisMgr* symbiosis = nullptr;
  std::vector<Role*> group;
};

TEST_F(SymbiosisTest, AFallenMemberIsRebornWhenItsCountDownRunsOut) {
  EXPECT_EQ(symbiosis->enemySymbiosisRoles.at(900).members.size(), 3u) << "joining twice keeps one entry";
  EXPECT_EQ(symbiosis->enemySymbiosisRoles.at(900).length, 2);
  const int64_t oldUid = group[1]->Uid();
  Fall(group[1]);  // during round 1
  // The count-down opens at the round start after the fall, at its full length: 2 here, 1 after
  // this round's end, and 0 after round 3's end, when the rebirth happens.
  symbiosis->OnRoundStart();  // round 2
  EXPECT_EQ(symbiosis->countDownDict.at(900), 2);
  symbiosis->OnRoundEnd();
  EXPECT_EQ(symbiosis->countDownDict.at(900), 1);
  EXPECT_EQ(units->GetRoleByUid(oldUid), group[1]) << "not yet";
  // A start with the member still down must not set the count back to 2, or the rebirth would
  // never come.
  symbiosis->OnRoundStart();  // round 3: still down, the count-down goes on
  symbiosis->OnRoundEnd();
  EXPECT_EQ(units->GetRoleByUid(oldUid), nullptr);
  Role* reborn = units->GetRolesByPosIndex(0, 2, true, true);
  ASSERT_NE(reborn, nullptr);
  EXPECT_EQ(reborn->Id, 10002);
  EXPECT_NE(reborn->Uid(), oldUid);
  EXPECT_FALSE(reborn->isDie());
  ASSERT_NE(reborn->GetWaitRole(), nullptr) << "an early action";
  // The fallen fighter leaves the group and its successor, with a new uid, does not join, so three
  // members become two.
  EXPECT_EQ(symbiosis->enemySymbiosisRoles.at(900).members.size(), 2u) << "the reborn is a new fighter";
  symbiosis->OnRoundStart();  // round 4: nobody of the group is down
  EXPECT_EQ(symbiosis->countDownDict.count(900), 0u);
}

TEST_F(SymbiosisTest, RebirthWaitsForTheDeathSequenceAndAFreePlace) {
  group[0]->CurHp(0);  // down, but its death sequence has not started: its place is still its own
  Fall(group[2]);
  symbiosis->OnRoundStart();
  // Setting the count to 1 makes the next round end the one that runs out, without playing the
  // rounds between.
  symbiosis->countDownDict[900] = 1;
  symbiosis->OnRoundEnd();
  EXPECT_EQ(units->GetRolesByPosIndex(0, 1, true, true), nullptr) << "not reborn before its death sequence";
  ASSERT_NE(units->GetRolesByPosIndex(0, 3, true, true), nullptr);
  // Place 3 must hold a different object from the fallen one, which shows a rebirth and not a
  // revival.
  EXPECT_NE(units->GetRolesByPosIndex(0, 3, true, true), group[2]);

  // A member revived another way cancels the count-down at the next round start.
  group[0]->CurHp(50);
  // Place 1 is back on 50 health and place 3 was reborn, so nobody in the group is down and the
  // entry is dropped.
  symbiosis->OnRoundStart();
  EXPECT_EQ(symbiosis->countDownDict.count(900), 0u);
}

}  // namespace
}  // namespace varel::game
