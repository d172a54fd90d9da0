/*
 * Looks up an enemy's attribute value, ranks roles on the free battle positions, and registers the
 * battle set-up tables. The ranking reads one weight for each pair of role and free position, then
 * sorts the pairs.
 */
#include "config/tables/battle_setup_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

#include <algorithm>

#include "config/tables/outfit_tables.h"

VAREL_TABLE_INFO(Npc)
VAREL_TABLE_INFO(NpcSet)
VAREL_TABLE_INFO(FightCondition)
VAREL_TABLE_INFO(FightPos)

namespace varel::game {

int NpcDB::GetAttributeById(int monsterId, int attId) {
  auto row = GetDataById(monsterId);
  return row ? AttributeDB::GetAttribute(row->Attribute, attId) : 0;
}

std::vector<std::tuple<int, int, int>> FightPosDB::GetFilteredData(const std::vector<int>& roleIds,
                                                                  const std::vector<int>& usedPos) {
  std::vector<int> free{1, 2, 3, 4, 5, 6};
  // A used position that is outside 1 to 6 or repeated changes nothing: {1, 3, 3} leaves 2, 4, 5
  // and 6.
  for (int used : usedPos)
    if (auto it = std::find(free.begin(), free.end(), used); it != free.end()) free.erase(it);
  std::vector<std::tuple<int, int, int>> out;
  for (int role : roleIds)
    for (int p : free) out.emplace_back(role, p, GetValue<int>(role, "Pos" + std::to_string(p)));
  // A plain sort could reorder equal weights.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return std::get<2>(a) > std::get<2>(b); });
  return out;
}

void RegisterBattleSetupTables(ConfigManager& manager) {
  manager.Register<NpcDB>();
  manager.Register<NpcSetDB>();
  manager.Register<FightConditionDB>();
  manager.Register<FightPosDB>();
}

}  // namespace varel::game
