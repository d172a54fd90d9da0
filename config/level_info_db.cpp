/*
 * Registers the four LevelInfoModel columns for reflection; Id is the level itself, not a separate
 * row number.
 */
#include "config/level_info_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::LevelInfoModel, void) {
  using varel::game::LevelInfoModel;
  t.Field("Id", &LevelInfoModel::Id);
  t.Field("AccountExp", &LevelInfoModel::AccountExp);
  t.Field("RoleExp", &LevelInfoModel::RoleExp);
  t.Field("MaxVitality", &LevelInfoModel::MaxVitality);
}
