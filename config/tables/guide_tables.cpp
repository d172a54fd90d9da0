/*
 * Registers the tutorial group and step tables with the config manager, under the names given to
 * VAREL_TABLE_INFO.
 */
#include "config/tables/guide_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(PlayerGuideGroup)
VAREL_TABLE_INFO(PlayerGuide)

namespace varel::game {

void RegisterGuideTables(ConfigManager& manager) {
  manager.Register<PlayerGuideGroupDB>();
  manager.Register<PlayerGuideDB>();
}

}  // namespace varel::game
