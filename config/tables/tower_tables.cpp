#include "config/tables/tower_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(SingleStage)
VAREL_TABLE_INFO(SingleStageRankReward)
VAREL_TABLE_INFO(DeepDreamStageData)
VAREL_TABLE_INFO(DeepDreamWishBuff)
VAREL_TABLE_INFO(DeepDreamEquipBuff)

namespace varel::game {

void RegisterTowerTables(ConfigManager& manager) {
  manager.Register<SingleStageDB>();
  manager.Register<SingleStageRankRewardDB>();
  manager.Register<DeepDreamStageDataDB>();
  manager.Register<DeepDreamWishBuffDB>();
  manager.Register<DeepDreamEquipBuffDB>();
}

}  // namespace varel::game
