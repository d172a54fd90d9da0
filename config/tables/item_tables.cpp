/*
 * Registers the item tables and reads an item's decompose cost and returns out of its encoded
 * cells.
 */
#include "config/tables/item_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"

VAREL_TABLE_INFO(Item)
VAREL_TABLE_INFO(ItemPackage)

namespace varel::game {

int ItemDB::GetCostCoin(int ItemID) {
  auto row = GetDataById(ItemID);
  if (!row) return 0;
  auto fields = engine::Split(row->DecomposeCost, '_');
  // Index 2 needs three fields: "1_2_300" gives 300, while "1_2" gives 0.
  if (fields.size() <= 2) return 0;
  return Utils::TryParseInt(fields[2]).value_or(0);
}

engine::OrderedMap<int, int> ItemDB::GetDecomposeReturn(int ItemID) {
  engine::OrderedMap<int, int> out;
  auto row = GetDataById(ItemID);
  if (!row || row->DecomposeReturn.empty()) return out;
  for (const std::string& group : engine::Split(row->DecomposeReturn, '|')) {
    auto fields = engine::Split(group, '_');
    if (fields.size() < 3) continue;
    // "4_101_5|4_102_3" gives 101 -> 5 and 102 -> 3. The first field is ignored, and a repeated id
    // keeps its last count.
    out[Utils::TryParseInt(fields[1]).value_or(0)] = Utils::TryParseInt(fields[2]).value_or(0);
  }
  return out;
}

void RegisterItemTables(ConfigManager& manager) {
  manager.Register<ItemDB>();
  manager.Register<ItemPackageDB>();
}

}  // namespace varel::game
