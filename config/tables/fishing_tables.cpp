/*
 * Registers the fishing tables with the config manager, from the fish and the gear to the activity
 * and its tasks. The nine Register calls follow the order of the nine VAREL_TABLE_INFO lines,
 * which makes a forgotten table easy to spot.
 */
#include "config/tables/fishing_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Fish)
VAREL_TABLE_INFO(FishingRod)
VAREL_TABLE_INFO(FishingBait)
VAREL_TABLE_INFO(FishAccessory)
VAREL_TABLE_INFO(FishingSpace)
VAREL_TABLE_INFO(FishingLevel)
VAREL_TABLE_INFO(FishingActivity)
VAREL_TABLE_INFO(FishingActivityTask)
VAREL_TABLE_INFO(RareFishObserve)

namespace varel::game {

void RegisterFishingTables(ConfigManager& manager) {
  manager.Register<FishDB>();
  manager.Register<FishingRodDB>();
  manager.Register<FishingBaitDB>();
  manager.Register<FishAccessoryDB>();
  manager.Register<FishingSpaceDB>();
  manager.Register<FishingLevelDB>();
  manager.Register<FishingActivityDB>();
  manager.Register<FishingActivityTaskDB>();
  manager.Register<RareFishObserveDB>();
}

}  // namespace varel::game
