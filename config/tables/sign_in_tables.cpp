/*
 * Gathers the table info of the six sign-in, vitality and share tables in one source, and
 * registers their DB classes with the config manager in a single call.
 */
#include "config/tables/sign_in_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(DailySignIn)
VAREL_TABLE_INFO(AccumulatingSignReward)
VAREL_TABLE_INFO(ContinuityActivity)
VAREL_TABLE_INFO(DailyVitality)
VAREL_TABLE_INFO(Share)
VAREL_TABLE_INFO(ShareText)

namespace varel::game {

void RegisterSignInTables(ConfigManager& manager) {
  manager.Register<DailySignInDB>();
  manager.Register<AccumulatingSignRewardDB>();
  manager.Register<ContinuityActivityDB>();
  manager.Register<DailyVitalityDB>();
  manager.Register<ShareDB>();
  manager.Register<ShareTextDB>();
}

}  // namespace varel::game
