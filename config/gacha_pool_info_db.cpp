/*
 * Registers both GachaPoolInfoModel members for reflection, so a pool's banner path is reachable
 * by name.
 */
#include "config/gacha_pool_info_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::GachaPoolInfoModel, void) {
  using varel::game::GachaPoolInfoModel;
  t.Field("Id", &GachaPoolInfoModel::Id);
  t.Field("BannerPath", &GachaPoolInfoModel::BannerPath);
}
