#include "config/tables/workshop_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(EquipSynthetic)
VAREL_TABLE_INFO(EquipDisplaceCost)
VAREL_TABLE_INFO(EquipSuit)
VAREL_TABLE_INFO(EquipSuitReward)
VAREL_TABLE_INFO(UnitEquip)

namespace varel::game {

void RegisterWorkshopTables(ConfigManager& manager) {
  manager.Register<EquipSyntheticDB>();
  manager.Register<EquipDisplaceCostDB>();
  manager.Register<EquipSuitDB>();
  manager.Register<EquipSuitRewardDB>();
  manager.Register<UnitEquipDB>();
}

}  // namespace varel::game
