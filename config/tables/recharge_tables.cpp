/*
 * Gathers the table info of the five recharge and package tables, and registers with the config
 * manager the DB classes that the matching header declares for them.
 */
#include "config/tables/recharge_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Recharge)
VAREL_TABLE_INFO(ValuePackage)
VAREL_TABLE_INFO(Foundation)
VAREL_TABLE_INFO(AccumulatingRechargeTime)
VAREL_TABLE_INFO(AccumulatingRechargeReward)

namespace varel::game {

void RegisterRechargeTables(ConfigManager& manager) {
  manager.Register<RechargeDB>();
  manager.Register<ValuePackageDB>();
  manager.Register<FoundationDB>();
  manager.Register<AccumulatingRechargeTimeDB>();
  manager.Register<AccumulatingRechargeRewardDB>();
}

}  // namespace varel::game
