#pragma once
// The gacha pool table: one row per pool, with the picture of its home-screen banner.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct GachaPoolInfoModel {
  int Id = 0;
  std::string BannerPath;  // sprite path of the pool's banner
};

class GachaPoolInfoDB : public BaseDB<GachaPoolInfoDB, GachaPoolInfoModel> {};

}  // namespace varel::game
