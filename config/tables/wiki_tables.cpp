#include "config/tables/wiki_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(WikiTitle)
VAREL_TABLE_INFO(WikiInfo)

namespace varel::game {

void RegisterWikiTables(ConfigManager& manager) {
  manager.Register<WikiTitleDB>();
  manager.Register<WikiInfoDB>();
}

}  // namespace varel::game
