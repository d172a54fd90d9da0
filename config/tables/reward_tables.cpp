/*
 * Gathers the table info of the six reward, drop and resource tables, and registers their DB
 * classes with the config manager so that one call covers them all.
 */
#include "config/tables/reward_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Reward)
VAREL_TABLE_INFO(RewardGroup)
VAREL_TABLE_INFO(DropGroup)
VAREL_TABLE_INFO(Drop)
VAREL_TABLE_INFO(ResourceEnum)
VAREL_TABLE_INFO(ResourceRule)

namespace varel::game {

void RegisterRewardTables(ConfigManager& manager) {
  manager.Register<RewardDB>();
  manager.Register<RewardGroupDB>();
  manager.Register<DropGroupDB>();
  manager.Register<DropDB>();
  manager.Register<ResourceEnumDB>();
  manager.Register<ResourceRuleDB>();
}

}  // namespace varel::game
