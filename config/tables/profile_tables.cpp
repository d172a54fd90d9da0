/*
 * Gathers the table info of the three profile picture tables and stage tracking, and registers
 * their DB classes with the config manager in one call.
 */
#include "config/tables/profile_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(BackgroundImage)
VAREL_TABLE_INFO(HeadFramePic)
VAREL_TABLE_INFO(HeadImagePic)
VAREL_TABLE_INFO(StageTracking)

namespace varel::game {

void RegisterProfileTables(ConfigManager& manager) {
  manager.Register<BackgroundImageDB>();
  manager.Register<HeadFramePicDB>();
  manager.Register<HeadImagePicDB>();
  manager.Register<StageTrackingDB>();
}

}  // namespace varel::game
