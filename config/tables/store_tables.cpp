/*
 * Gathers the table info of the five store tables and of resource purchases, and registers their
 * DB classes with the config manager in one call.
 */
#include "config/tables/store_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Store)
VAREL_TABLE_INFO(StoreGroup)
VAREL_TABLE_INFO(StoreGoods)
VAREL_TABLE_INFO(StorePackage)
VAREL_TABLE_INFO(StoreActivityDisplay)
VAREL_TABLE_INFO(ResourcePurchase)

namespace varel::game {

void RegisterStoreTables(ConfigManager& manager) {
  manager.Register<StoreDB>();
  manager.Register<StoreGroupDB>();
  manager.Register<StoreGoodsDB>();
  manager.Register<StorePackageDB>();
  manager.Register<StoreActivityDisplayDB>();
  manager.Register<ResourcePurchaseDB>();
}

}  // namespace varel::game
