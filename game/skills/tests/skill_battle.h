#pragma once
// The benchmark's 5 v 5 battle on the skill system, for the benchmark and for the test that holds its
// records: a damaging normal attack on the client's real normal-attack graph, and units that start with a
// shield, a damage reduction, a see-through mark, an attribute buff and a trigger. Set on top of
// `headless::FiveVersusFiveTables`; the battle itself is `headless::OneWaveBattle` with `GiveStartBuffs`.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/loop/task.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/skills/tests/real_graph_tables.h"

namespace varel::game::testing {

inline void SkillBattleTables() {
  using nlohmann::json;
  FreshTable<ConstantDB>(DamageConstants());
  FreshTable<SkillDB>(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1},
                                        {"LogicType", 1}, {"HurtType", 1}, {"TargetType", 7},
                                        {"Coefficient", "0_1"}}}}});
  FreshTable<BuffDB>(json{{"Buff",
                           {{{"Id", 901}, {"Type", 2}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1000"}},
                            {{"Id", 902}, {"Type", 5}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1000"}},
                            {{"Id", 903}, {"Type", 53}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "500"}},
                            {{"Id", 904}, {"Type", 3}, {"LastType", 2}, {"LastNum", 20}, {"Attribute", "2_10"}},
                            {{"Id", 905}, {"Type", 27}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1"},
                             {"Parm2", "2"}, {"Parm3", "4__904"}}}}});
  json npcs = json::array();
  for (int i = 0; i < 5; ++i) {
    npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_4000|2_400|5_" + std::to_string(300 + i) + "|18_10000"},
                    {"NormalAttackId", 500}});
    npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_2000|2_300|5_" + std::to_string(280 + i) + "|18_9000"},
                    {"NormalAttackId", 500}});
  }
  FreshTable<NpcDB>(json{{"Npc", npcs}});
}

// Buffs 901–905 in turn on the living units, in registry order.
inline void GiveStartBuffs() {
  auto units = BattleUnitMgr::gi();
  if (!units) return;
  int i = 0;
  for (Role* role : units->GetAllAliveRole(nullptr, false)) {
    auto row = BuffDB::gi()->GetDataById(901 + i++ % 5);
    auto action = std::make_shared<WaitRole>();
    action->role(role);
    engine::StartDetached(BuffManager::gi().SetBuff(action, action, row, nullptr, false, {}));
  }
}

}  // namespace varel::game::testing
