/*
 * Registers the four exploration tables with the config manager, under the names that the
 * VAREL_TABLE_INFO lines also use, so a rename has to touch both places.
 */
#include "config/tables/explore_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Discovery)
VAREL_TABLE_INFO(DiscoveryEvent)
VAREL_TABLE_INFO(DiscoveryRole)
VAREL_TABLE_INFO(DiscoverySkill)

namespace varel::game {

void RegisterExploreTables(ConfigManager& manager) {
  manager.Register<DiscoveryDB>();
  manager.Register<DiscoveryEventDB>();
  manager.Register<DiscoveryRoleDB>();
  manager.Register<DiscoverySkillDB>();
}

}  // namespace varel::game
