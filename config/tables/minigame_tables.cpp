/*
 * Registers the dress-up and claw machine tables with the config manager, matching the two
 * VAREL_TABLE_INFO lines.
 */
#include "config/tables/minigame_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(DressStageData)
VAREL_TABLE_INFO(ClawMachine)

namespace varel::game {

void RegisterMinigameTables(ConfigManager& manager) {
  manager.Register<DressStageDataDB>();
  manager.Register<ClawMachineDB>();
}

}  // namespace varel::game
