/*
 * Supplies the table info of the activity tables and registers their DB classes with the manager,
 * with one VAREL_TABLE_INFO line and one Register call per table.
 */
#include "config/tables/activity_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(ActivityStageData)
VAREL_TABLE_INFO(ActivityChapterInfo)
VAREL_TABLE_INFO(SubActivityChapterInfo)
VAREL_TABLE_INFO(ActivitySummary)

namespace varel::game {

void RegisterActivityTables(ConfigManager& manager) {
  manager.Register<ActivityStageDataDB>();
  manager.Register<ActivityChapterInfoDB>();
  manager.Register<SubActivityChapterInfoDB>();
  manager.Register<ActivitySummaryDB>();
}

}  // namespace varel::game
