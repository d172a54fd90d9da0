#pragma once
// The level table: one row per level of the player character.
#include "config/base_db.h"

namespace varel::game {

struct LevelInfoModel {
  int Id = 0;          // the level
  int AccountExp = 0;  // experience needed inside this level
  int RoleExp = 0;
  int MaxVitality = 0;
};

class LevelInfoDB : public BaseDB<LevelInfoDB, LevelInfoModel> {};

}  // namespace varel::game
