/*
 * Builds the same small battlefield before each test and hands it out as two lists of fighters.
 * SetUp seeds the shared random numbers, loads the NPC rows, creates the unit registry and then
 * passes each fighter through Add, which fills in the stats and registers it. Tests may call Add
 * themselves for extra units. The lists hold plain pointers to components of engine objects and
 * own nothing.
 */
#pragma once
// A 5 v 5 battle of hand-set fighters in the unit registry, for the skill tests. Friendly places 1-5 (ids
// 1-5), enemy places 1, 2, 3, 5, 6 (ids 10001-10005, NPC types 101, 101, 102, 103, 104).
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "config/tables/battle_setup_tables.h"
#include "engine/base/random.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

class BattleFixture : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    friends.clear();
    enemies.clear();
    engine::SharedRandom().InitState(1);
    NpcDB::Create();
    nlohmann::json npcs = nlohmann::json::array();
    const int types[] = {101, 101, 102, 103, 104};
    for (int i = 0; i < 5; ++i) npcs.push_back({{"Id", 10001 + i}, {"Type", types[i]}});
    // The rows must be loaded before the enemies are added, because Add looks up the NPC row by
    // id.
    NpcDB::gi()->Init(nlohmann::json{{"Npc", npcs}}.dump());
    BattleUnitMgr::Create(false);
    for (int i = 0; i < 5; ++i) friends.push_back(Add(RoleCamp::FRIENDLY, 1 + i, i + 1));
    const int enemyPlaces[] = {1, 2, 3, 5, 6};
    for (int i = 0; i < 5; ++i) enemies.push_back(Add(RoleCamp::ENEMY, 10001 + i, enemyPlaces[i]));
  }


 public:
  Role* Add(RoleCamp camp, int id, int pos, int hp = 1000) {
    auto* go = engine::GameObject::Create("Unit" + std::to_string(id), true);
    auto* role = go->AddComponent<Role>();
    role->Camp = camp;
    role->Id = id;
    role->Uid(id);
    role->PosIndex = pos;
    // Places run three to a row, counted from 1: place 5 is row 2, column 2, and place 6 is row 2,
    // column 3.
    role->Row = static_cast<MemberRow>((pos - 1) / 3 + 1);
    role->Col = static_cast<MemberColumn>((pos - 1) % 3 + 1);
    role->Level = 10;
    role->attributes[UnitAtt::Hp] = role->baseAttributes[UnitAtt::Hp] = hp;
    // Stats follow the last two digits of the id, so units 2 and 10002 both get attack 102 and
    // speed 70.
    role->attributes[UnitAtt::Attack] = 100 + id % 100;
    role->attributes[UnitAtt::Speed] = 50 + (id % 100) * 10;
    role->CurHp(hp);
    if (Role::IsNpc(id)) role->NpcCfg = NpcDB::gi()->GetDataById(id);
    BattleUnitMgr::gi()->AddRole(role);
    return role;
  }

  static std::vector<int> Ids(const std::vector<Role*>& roles) {
    std::vector<int> ids;
    for (const Role* role : roles) ids.push_back(role->Id);
    return ids;
  }

  std::vector<Role*> friends, enemies;
};

}  // namespace varel::game::testing
