/*
 * Registers the mission, activeness reward and achievement tables with the config manager; the
 * five names follow the order of the VAREL_TABLE_INFO lines, so the lists can be compared at a
 * glance.
 */
#include "config/tables/mission_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(DailyQuest)
VAREL_TABLE_INFO(TaskClassActivity)
VAREL_TABLE_INFO(DailyActiveValueReward)
VAREL_TABLE_INFO(Achievement)
VAREL_TABLE_INFO(AchievementLevel)

namespace varel::game {

void RegisterMissionTables(ConfigManager& manager) {
  manager.Register<DailyQuestDB>();
  manager.Register<TaskClassActivityDB>();
  manager.Register<DailyActiveValueRewardDB>();
  manager.Register<AchievementDB>();
  manager.Register<AchievementLevelDB>();
}

}  // namespace varel::game
