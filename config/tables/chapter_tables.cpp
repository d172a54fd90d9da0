/*
 * Supplies the table info of the chapter and story tables and registers their DB classes, so each
 * table appears once in the VAREL_TABLE_INFO lines and once in RegisterChapterTables.
 */
#include "config/tables/chapter_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(ChapterInfo)
VAREL_TABLE_INFO(SubChapterInfo)
VAREL_TABLE_INFO(ChapterRoleDisplay)
VAREL_TABLE_INFO(ChapterPartUnlock)
VAREL_TABLE_INFO(Story)

namespace varel::game {

void RegisterChapterTables(ConfigManager& manager) {
  manager.Register<ChapterInfoDB>();
  manager.Register<SubChapterInfoDB>();
  manager.Register<ChapterRoleDisplayDB>();
  manager.Register<ChapterPartUnlockDB>();
  manager.Register<StoryDB>();
}

}  // namespace varel::game
