/*
 * Registers the memory power, level info and position tables with the config manager, using the
 * same three names as the VAREL_TABLE_INFO lines.
 */
#include "config/tables/memory_power_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(MemoryPower)
VAREL_TABLE_INFO(MemoryPowerLeverInfo)
VAREL_TABLE_INFO(MemoryPowerPosition)

namespace varel::game {

void RegisterMemoryPowerTables(ConfigManager& manager) {
  manager.Register<MemoryPowerDB>();
  manager.Register<MemoryPowerLeverInfoDB>();
  manager.Register<MemoryPowerPositionDB>();
}

}  // namespace varel::game
