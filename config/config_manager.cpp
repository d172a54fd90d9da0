#include "config/config_manager.h"

#include "config/activity_stage_data_db.h"
#include "config/activity_summary_db.h"
#include "config/constant_db.h"
#include "config/country_db.h"
#include "config/drop_db.h"
#include "config/function_open_db.h"
#include "config/gacha_pool_info_db.h"
#include "config/head_frame_pic_db.h"
#include "config/head_image_pic_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/item_tag_db.h"
#include "config/level_info_db.h"
#include "config/loading_presentation_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/reward_group_db.h"
#include "config/role_db.h"
#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/store_db.h"
#include "config/text_db.h"

namespace varel::game {

void ConfigManager::Init() {
  Register<TextDB>();
  Register<ActivityStageDataDB>();
  Register<ActivitySummaryDB>();
  Register<ConstantDB>();
  Register<CountryDB>();
  Register<DropDB>();
  Register<FunctionOpenDB>();
  Register<GachaPoolInfoDB>();
  Register<HeadFramePicDB>();
  Register<HeadImagePicDB>();
  Register<ItemDB>();
  Register<ItemEquipDB>();
  Register<ItemTagDB>();
  Register<LevelInfoDB>();
  Register<LoadingPresentationDB>();
  Register<ResourceEnumDB>();
  Register<RewardDB>();
  Register<RewardGroupDB>();
  Register<RoleDB>();
  Register<RoleSkillLevelUpDB>();
  Register<StageDataDB>();
  Register<StoryDB>();
  Register<StoreDB>();
}

const ConfigManager::Table* ConfigManager::Find(const std::string& name) const {
  for (const Table& t : tables)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace varel::game
