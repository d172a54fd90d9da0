/*
 * Registers the engagement, destiny and gift tables with the config manager; the same six names
 * appear in the VAREL_TABLE_INFO lines and the Register calls, so keep both lists in step.
 */
#include "config/tables/engagement_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Engagement)
VAREL_TABLE_INFO(EngagementChoice)
VAREL_TABLE_INFO(Destiny)
VAREL_TABLE_INFO(Present)
VAREL_TABLE_INFO(ReturnPresent)
VAREL_TABLE_INFO(ReturnPresentPool)

namespace varel::game {

void RegisterEngagementTables(ConfigManager& manager) {
  manager.Register<EngagementDB>();
  manager.Register<EngagementChoiceDB>();
  manager.Register<DestinyDB>();
  manager.Register<PresentDB>();
  manager.Register<ReturnPresentDB>();
  manager.Register<ReturnPresentPoolDB>();
}

}  // namespace varel::game
