/*
 * Registers the gacha pool, preview and store goods tables with the config manager, in the order
 * of the VAREL_TABLE_INFO lines.
 */
#include "config/tables/gacha_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(GachaPoolInfo)
VAREL_TABLE_INFO(GachaPreview)
VAREL_TABLE_INFO(GachaStoreGoods)

namespace varel::game {

void RegisterGachaTables(ConfigManager& manager) {
  manager.Register<GachaPoolInfoDB>();
  manager.Register<GachaPreviewDB>();
  manager.Register<GachaStoreGoodsDB>();
}

}  // namespace varel::game
